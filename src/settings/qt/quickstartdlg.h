#pragma once

#include <QDialog>

#include "settings/configfile.h"
#include "settings/qt/sampletile.h"
#include "settings/quickstart.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vt {

struct SettingsServices;

// "Vantorel Calendar - Quick Start" (dialog 290): the options most people
// set first, shown at start-up until a configuration has been saved. OK
// stores them and saves the configuration; any other way out stores nothing.
class CQuickStartDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdRunAtStartup = 1389,
        IdShowCalendar = 1436,
        IdZodiac = 1439,
        IdWeekNumbers = 1287,
        IdUse24Hour = 1178,
        IdLanguage = 1215,
        IdMonthDayYear = 1182,
        IdDayMonthYear = 1183,
        IdFont = 1171,
        IdHolidays = 1049,
        IdSampleTile = 1144,
        IdWallpaperList = 1087,
        IdWallpaperPath = 1013,
        IdView = 1445,
        IdWallpaperFile = 1207,
        IdArtistLink = 1443,
        IdMoreWallpaper = 1444,
        IdOk = 1,
        IdHelp = 9,
    };

    explicit CQuickStartDlg(SettingsServices &services, QWidget *parent = nullptr);

    QuickStartValues values() const;
    const CommonHolidayFlags &pendingHolidays() const { return m_holidays; }

    void accept() override;

signals:
    void helpRequested(const QString &topic);

private slots:
    void onLinkClicked(int id);

private:
    void chooseFont();
    void openHolidays();
    void wallpaperChosen(int index);
    void pickWallpaper();
    void refreshSample();

    SettingsServices &m_services;
    QuickStartValues m_values; // the font, kept here until OK
    CommonHolidayFlags m_holidays;
    QCheckBox *m_runAtStartup;
    QCheckBox *m_showCalendar;
    QCheckBox *m_zodiac;
    QCheckBox *m_weekNumbers;
    QCheckBox *m_use24;
    QComboBox *m_language;
    QRadioButton *m_mdy;
    QRadioButton *m_dmy;
    QComboBox *m_wallpaper;
    QLineEdit *m_path;
    QWidget *m_artistLink = nullptr;
    CSampleTile *m_tile = nullptr;
};

// Start-up: shows the dialog modally when the configuration's SetupStage is
// not 3. True when it was shown.
bool showQuickStartIfDue(SettingsServices &services, QWidget *parent = nullptr);

} // namespace vt
