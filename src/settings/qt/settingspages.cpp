/*
 * Builds the table from which the settings sheet makes its tabs: a caption, a factory that is
 * called with the new page's parent, and, for Users alone, a function that hands back the state of
 * the user chosen there.
 */
#include "settings/configuration.h"
#include "settings/qt/extendedoptionspage.h"
#include "settings/qt/mainoptionspage.h"
#include "settings/qt/occasionoptionspage.h"
#include "settings/qt/programspage.h"
#include "settings/qt/settingsservices.h"
#include "settings/qt/settingssheet.h"
#include "settings/qt/userspage.h"

namespace vt {

std::vector<CSettingsSheet::PageEntry> standardSettingsPages(const SettingsServices &services)
{
    // The lambdas keep this pointer and run after the function has returned, so `services` must
    // outlive the entries and also the Users page, whose callback to tellOccasionsChanged goes
    // through it.
    const auto *s = &services;
    const auto users = [s](QWidget *parent) {
        UsersPageServices u{
            s->config, s->env, [s] { tellOccasionsChanged(*s); }, s->isScanSuspended, s->setScanSuspended, {}, {}, {}};
        return new CUsersPage(std::move(u), parent);
    };
    const auto programs = [s](QWidget *parent) {
        return new CProgramsPage(ProgramsPageServices{s->env.clock, s->config.programFolder, {}, {}, {}, {}}, parent);
    };
    return {
        {QObject::tr("Main Options"), [s](QWidget *parent) { return new CCalendarSettings(*s, parent); }, {}},
        {QObject::tr("Occasion Options"), [s](QWidget *parent) { return new CMoreOptions(*s, parent); }, {}},
        {QObject::tr("Extended Options"), [s](QWidget *parent) { return new CExtendedOptions(*s, parent); }, {}},
        {QObject::tr("Programs"), programs, {}},
        {QObject::tr("Users"), users,
         [](CSettingsPage *page) { return dynamic_cast<CUsersPage &>(*page).shownUserState(); }},
    };
}

} // namespace vt
