#include "settings/qt/extendedoptionspage.h"
#include "settings/qt/mainoptionspage.h"
#include "settings/qt/occasionoptionspage.h"
#include "settings/qt/pendingpage.h"
#include "settings/qt/settingssheet.h"

namespace vt {

std::vector<CSettingsSheet::PageEntry> standardSettingsPages(const SettingsServices &services)
{
    const auto *s = &services;
    return {
        {QObject::tr("Main Options"), [s](QWidget *parent) { return new CCalendarSettings(*s, parent); }, {}},
        {QObject::tr("Occasion Options"), [s](QWidget *parent) { return new CMoreOptions(*s, parent); }, {}},
        {QObject::tr("Extended Options"), [s](QWidget *parent) { return new CExtendedOptions(*s, parent); }, {}},
        {QObject::tr("Programs"),
         [](QWidget *parent) {
             return new CPendingPage(QObject::tr("Programs"), QStringLiteral("calendar.chm::/html/Programs.htm"),
                                     parent);
         },
         {}},
        {QObject::tr("Users"),
         [](QWidget *parent) {
             return new CPendingPage(QObject::tr("Users"), QStringLiteral("calendar.chm::/html/UserOptions.htm"),
                                     parent);
         },
         {}},
    };
}

} // namespace vt
