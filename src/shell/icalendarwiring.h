#pragma once

// The calendar window's "Import iCalendar..." item of the File menu: a file
// is chosen, imported into the current user's folder with the exchange core,
// and the window shows the report and its occasions read again.

#include <QString>
#include <functional>

namespace vt {

class CCalendarSheet;
class Clock;
class Registry;
struct ConfigState;

// Adds the item to the sheet's File menu, above "&Close Window".
// `chooseFile` asks for the file (a file dialog unless given; an empty
// answer cancels).
void wireICalendarImport(CCalendarSheet &sheet, ConfigState &config, Registry &registry, const Clock &clock,
                         std::function<QString(QWidget *parent)> chooseFile = {});

// The menu item's object name.
inline constexpr const char *kImportICalendarAction = "importICalendar";

} // namespace vt
