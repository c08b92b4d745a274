#pragma once

#include "settings/extendedoptions.h"
#include "settings/qt/settingspage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace vt {

class ColourSwatch;
struct SettingsServices;

// "Extended Options" (dialog 173): the daily opening time, layout details,
// the time and date formats, the language of month and day names, the
// wallpaper with its colours, and whether announcements also go to the
// desktop's notifications.
class CExtendedOptions : public CSettingsPage {
    Q_OBJECT
public:
    enum ControlId {
        IdDailyDisplay = 1176,
        IdDailyTime = 1391,
        IdAdjacentMonths = 1203,
        IdNotifyBetween = 1234,
        IdShadeWeekends = 1373,
        IdWeekendSwatch = 1408,
        IdWeekendButton = 1425,
        IdWeekNumbers = 1287,
        IdUse24Hour = 1178,
        IdLanguage = 1215,
        IdMonthDayYear = 1182,
        IdDayMonthYear = 1183,
        IdWallpaperList = 1088,
        IdWallpaperPath = 1013,
        IdWallpaperFile = 1207,
        IdView = 1445,
        IdPosition = 1420,
        IdWindowsText = 1421,
        IdCustomText = 1422,
        IdTextSwatch = 1406,
        IdTextButton = 1423,
        IdBackgroundSwatch = 1407,
        IdBackgroundButton = 1424,
        IdArtistLink = 1443,
        IdMoreWallpaper = 1444,
        IdHtmlViewer = 1087,
        IdDefaultHtml = 1211,
        IdHtmlButton = 1206,
        IdTextViewer = 1086,
        IdDefaultText = 1210,
        IdTextViewerButton = 1205,
        // Not a control of the original page: the desktop notification switch.
        IdDesktopNotifications = 1501,
    };

    explicit CExtendedOptions(const SettingsServices &services, QWidget *parent = nullptr);

    void load(const ConfigState &state) override;
    bool check(Problem &problem) const override;
    void apply(ConfigState &state) const override;
    QString helpTopic() const override;

    ExtendedOptionsValues values() const;
    bool desktopNotifications() const;

private slots:
    void onLinkClicked(int id);

private:
    void timeFormatChanged();
    void wallpaperChosen(int index);
    void pickWallpaper();
    void updateWallpaperControls();
    void chooseColour(ColourSwatch *swatch);

    const SettingsServices &m_services;
    QCheckBox *m_daily;
    QTimeEdit *m_time;
    QCheckBox *m_adjacent;
    QCheckBox *m_notifyBetween;
    QCheckBox *m_shade;
    ColourSwatch *m_shadeSwatch;
    QPushButton *m_shadeButton;
    QCheckBox *m_weekNumbers;
    QCheckBox *m_use24;
    QComboBox *m_language;
    QRadioButton *m_mdy;
    QRadioButton *m_dmy;
    QComboBox *m_wallpaper;
    QLineEdit *m_path;
    QPushButton *m_file;
    QPushButton *m_view;
    QComboBox *m_position;
    QRadioButton *m_windowsText;
    QRadioButton *m_customText;
    ColourSwatch *m_textSwatch;
    QPushButton *m_textButton;
    ColourSwatch *m_backgroundSwatch;
    QPushButton *m_backgroundButton;
    QWidget *m_artistLink;
    QWidget *m_moreLink;
    QCheckBox *m_desktop;
    // The hidden viewer controls keep what the record holds.
    QLineEdit *m_htmlViewer;
    QCheckBox *m_defaultHtml;
    QLineEdit *m_textViewer;
    QCheckBox *m_defaultText;
};

} // namespace vt
