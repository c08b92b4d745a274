#pragma once

#include <functional>

class QWidget;

namespace vt {

struct ConfigState;

// CalendarSheetServices::makeTodoPage: the To-do page of the user folder.
std::function<QWidget *(QWidget *parent)> todoPageMaker(ConfigState &config);

} // namespace vt
