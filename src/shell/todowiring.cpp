/*
 * Makes the To-do page on demand; `config` is held by reference and must outlive the maker.
 */
#include "shell/todowiring.h"

#include "pages/qt/todolistdlg.h"

namespace vt {

std::function<QWidget *(QWidget *parent)> todoPageMaker(ConfigState &config)
{
    return [&config](QWidget *parent) { return new CTodoListDlg(config, parent); };
}

} // namespace vt
