/*
 * Lets the user set the main options in one window, working on copies until OK. The constructor
 * loads m_values and m_holidays from the running configuration and fills the controls; the font
 * and the holiday flags then change in those two members, the rest in the controls themselves.
 * values() merges both, and accept() applies the result to a copy of the configuration, saves it
 * and only then makes it the running one. showQuickStartIfDue() is the way in at start-up.
 */
#include "settings/qt/quickstartdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "notify/framemessages.h"
#include "platform/localtime.h"
#include "platform/log.h"
#include "platform/mailbox.h"
#include "platform/qt/qtstrings.h"
#include "rules/holidays.h"
#include "settings/extendedoptions.h"
#include "settings/qt/commonholidaysdlg.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/qtfonts.h"
#include "settings/qt/settingsservices.h"
#include "settings/qt/wallpapercontrols.h"

namespace vt {

// m_services is a reference and must outlive the dialog; its configuration is only read here, so
// leaving without OK has nothing to undo.
CQuickStartDlg::CQuickStartDlg(SettingsServices &services, QWidget *parent)
    : QDialog(parent), m_services(services), m_values(loadQuickStart(services.config.record)),
      m_holidays(services.config.holidays)
{
    setObjectName(QStringLiteral("290"));
    setWindowTitle(tr("Vantorel Calendar - Quick Start"));

    auto *intro = new QLabel(tr("This window provides a quick way to set up the frequently used options. This "
                                "window will not be shown again. All of these options are available by clicking "
                                "\"Settings\" when the calendar is open."),
                             this);
    intro->setWordWrap(true);

    auto *options = new QGroupBox(tr("Options"), this);
    m_runAtStartup = makeCheckBox(options, IdRunAtStartup, tr("Start this program when Windows® starts"));
    m_showCalendar = makeCheckBox(options, IdShowCalendar, tr("Display the calendar when the program starts"));
    m_zodiac = makeCheckBox(options, IdZodiac, tr("Display zodiac symbols"));
    m_weekNumbers = makeCheckBox(options, IdWeekNumbers, tr("Display the week numbers."));
    m_use24 = makeCheckBox(options, IdUse24Hour, tr("Use 24-hour time."));
    m_language = makeCombo(options, IdLanguage, tr("Show months and days in (language):"));
    // The row number is what values() stores as the language, so the names must stay in the order
    // of the language numbers.
    for (const char *name : kLanguageNames)
        m_language->addItem(QString::fromLatin1(name));
    m_mdy = makeRadio(options, IdMonthDayYear, tr("Month/Day/Year"));
    m_dmy = makeRadio(options, IdDayMonthYear, tr("Day/Month/Year"));
    auto *font = makeButton(options, IdFont, tr("Font ..."));
    auto *holidays = makeButton(options, IdHolidays, tr("Holidays ..."));
    auto *grid = new QGridLayout(options);
    grid->addWidget(m_runAtStartup, 0, 0, 1, 3);
    grid->addWidget(m_showCalendar, 1, 0, 1, 3);
    grid->addWidget(m_zodiac, 2, 0, 1, 3);
    grid->addWidget(m_weekNumbers, 3, 0, 1, 3);
    grid->addWidget(m_use24, 4, 0, 1, 3);
    grid->addWidget(makeLabel(options, tr("Show months and days in (language):"), m_language), 5, 0);
    grid->addWidget(m_language, 5, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Date and time format:"), options), 6, 0);
    grid->addWidget(m_mdy, 6, 1);
    grid->addWidget(m_dmy, 6, 2);
    grid->addWidget(font, 7, 0);
    grid->addWidget(holidays, 7, 1);

    // Sets m_tile, which stays null when the program gives no maker; refreshSample() tests for
    // that.
    QWidget *sample = makeSampleBox(this, m_services.makeSampleTile, m_tile);

    auto *wallpaper = new QGroupBox(tr("Wallpaper"), this);
    WallpaperControls wallpaperControls = makeWallpaperControls(wallpaper, IdWallpaperList, m_services);
    m_wallpaper = wallpaperControls.list;
    m_path = wallpaperControls.path;
    QPushButton *view = wallpaperControls.view;
    QPushButton *file = wallpaperControls.file;
    file->setText(QStringLiteral("..."));
    // View stands before the file button here.
    QWidget::setTabOrder(m_path, view);
    // The slot is passed as text and looked up at run time: if onLinkClicked(int) is renamed or is
    // no longer a slot, this still compiles but the links stop working.
    addWallpaperLinks(wallpaperControls, wallpaper, this, SLOT(onLinkClicked(int)));
    m_artistLink = wallpaperControls.artistLink;
    QWidget *more = wallpaperControls.moreLink;
    auto *wall = new QGridLayout(wallpaper);
    wall->addWidget(m_wallpaper, 0, 0, 1, 3);
    wall->addWidget(makeLabel(wallpaper, tr("Select a background picture to use as the wallpaper:"), m_wallpaper), 1, 0,
                    1, 3);
    wall->addWidget(m_path, 2, 0);
    wall->addWidget(view, 2, 1);
    wall->addWidget(file, 2, 2);
    // Either link may be null, and its cell in the row then stays empty.
    if (m_artistLink)
        wall->addWidget(m_artistLink, 3, 0);
    if (more)
        wall->addWidget(more, 3, 1, 1, 2);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(controlName(IdOk));
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(controlName(IdHelp));
    // Screen readers should not get the shortcut mark, so "&Help" is named "Help".
    for (QPushButton *button : {ok, help})
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));

    auto *top = new QHBoxLayout;
    top->addWidget(options, 1);
    top->addWidget(sample);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(top);
    layout->addWidget(wallpaper);
    layout->addWidget(buttons);

    m_runAtStartup->setChecked(m_values.runAtStartup);
    m_showCalendar->setChecked(m_values.showCalendarAtStart);
    // Ticked from the start instead of taken from m_values; values() reads the box as it stands at
    // OK.
    m_zodiac->setChecked(true);
    m_weekNumbers->setChecked(m_values.showWeekNumbers);
    m_use24->setChecked(m_values.use24HourTime);
    m_language->setCurrentIndex(m_values.language);
    (m_values.dateOrder == 1 ? m_dmy : m_mdy)->setChecked(true);
    m_wallpaper->setCurrentIndex(m_values.wallpaperIndex);
    m_path->setText(fromCp1252(m_values.wallpaperPath));
    // Only the rows after "[Custom]" enable the artist link; wallpaperChosen() keeps the same rule
    // for later choices.
    if (m_artistLink)
        m_artistLink->setEnabled(m_values.wallpaperIndex > kWallpaperCustom);

    connect(ok, &QPushButton::clicked, this, &CQuickStartDlg::accept);
    connect(help, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("calendar.chm::/html/QuickStart.htm")); });
    connect(font, &QPushButton::clicked, this, &CQuickStartDlg::chooseFont);
    connect(holidays, &QPushButton::clicked, this, &CQuickStartDlg::openHolidays);
    // activated is sent only for a choice made by the user, so the setCurrentIndex() calls in this
    // class do not replace the path.
    connect(m_wallpaper, &QComboBox::activated, this, &CQuickStartDlg::wallpaperChosen);
    connect(file, &QPushButton::clicked, this, &CQuickStartDlg::pickWallpaper);
    // Comes last because it reads the 24-hour box, which must exist and be filled by then.
    refreshSample();
}

void CQuickStartDlg::onLinkClicked(int id)
{
    openWallpaperLink(m_services, id, m_wallpaper->currentIndex());
}

// The chosen font is turned into the stored layout at once, so the sample shows it after the same
// conversion it goes through when saved. Cancel leaves m_values alone.
void CQuickStartDlg::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, fontFromLogFont(m_values.tileFont), this, tr("Font"));
    if (!ok)
        return;
    m_values.tileFont = logFontFromFont(font);
    refreshSample();
}

// Accepted flags wait in m_holidays, where the sample already uses them; the configuration gets
// them in accept().
void CQuickStartDlg::openHolidays()
{
    CCommonHolidaysDlg dialog(m_holidays, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_holidays = dialog.flags();
        refreshSample();
    }
}

void CQuickStartDlg::wallpaperChosen(int index)
{
    // "[Custom]" keeps the path; the file button picks one.
    if (const auto path = wallpaperPathFor(index, m_services.pictureFolder))
        m_path->setText(QString::fromStdString(*path));
    if (m_artistLink)
        m_artistLink->setEnabled(index > kWallpaperCustom);
}

// Puts the user's own file in the path and moves the list to "[Custom]". wallpaperChosen() is
// called by hand, since setCurrentIndex() does not send activated; without it the artist link of
// the former picture would stay enabled.
void CQuickStartDlg::pickWallpaper()
{
    const auto file = askWallpaperFile(this, m_path->text());
    if (!file)
        return;
    m_path->setText(*file);
    m_wallpaper->setCurrentIndex(kWallpaperCustom);
    wallpaperChosen(kWallpaperCustom);
}

// Mixes pending choices with saved ones: the font, the holiday flags and the 24-hour box come from
// the dialog, while the colours and the holiday display options come from the running
// configuration, as this dialog has no controls for them.
void CQuickStartDlg::refreshSample()
{
    if (!m_tile)
        return;
    const ConfigRecord &r = m_services.config.record;
    // A time that cannot be converted gives default fields instead of stopping the sample.
    const LocalFields now = epochToLocal(m_services.env.clock.now()).value_or(LocalFields{});
    SampleTileData sample;
    sample.showHoliday = m_holidays.show[HolidayFlag::Valentine] == 1;
    sample.showHolidayImages = r.ShowHolidayImages != 0;
    sample.showHolidayNames = r.ShowHolidayNames != 0;
    sample.useOccasionColors = r.UseOccasionColors != 0;
    sample.use24HourTime = m_use24->isChecked();
    sample.birthdayColour = r.BirthdayColor;
    sample.specialColour = r.SpecialColor;
    sample.font = m_values.tileFont;
    // Both lines carry the present hour and minute, but only the second is marked as having a
    // time.
    sample.lines = {{"Take my son to the park", 'S', now.hour, now.minute, false},
                    {"Board meeting with company representatives", 'B', now.hour, now.minute, true}};
    m_tile->showSample(sample);
}

// Starts from m_values so that what has no control here, such as the tile font, is carried over;
// everything else is read from the controls, and the dialog's own copy is not changed.
QuickStartValues CQuickStartDlg::values() const
{
    QuickStartValues v = m_values;
    v.runAtStartup = m_runAtStartup->isChecked();
    v.showCalendarAtStart = m_showCalendar->isChecked();
    v.showZodiac = m_zodiac->isChecked();
    v.showWeekNumbers = m_weekNumbers->isChecked();
    v.use24HourTime = m_use24->isChecked();
    v.language = m_language->currentIndex();
    // Only one of the two buttons is asked: day first is 1, anything else is 0, matching the test
    // in the constructor.
    v.dateOrder = m_dmy->isChecked() ? 1 : 0;
    v.wallpaperIndex = m_wallpaper->currentIndex();
    v.wallpaperPath = toCp1252(m_path->text());
    return v;
}

// All changes go into a copy, so a failed save can simply return and drop it.
void CQuickStartDlg::accept()
{
    ConfigState next = m_services.config;
    applyQuickStart(values(), next.record);
    next.holidays = m_holidays;
    // Saved first: a file that cannot be written keeps the dialog open with
    // the running settings as they were.
    if (!SaveConfiguration(next, m_services.env))
        return;
    m_services.config = std::move(next);
    // The settings are already saved and running here, so a calendar that does not open is only
    // logged and the dialog still closes.
    if (!postMessage(kMainWindowTitle, {FrameMsg::OpenCalendar, 0, 0}))
        logDiagnostic("the calendar could not be opened after the Quick Start");
    QDialog::accept();
}

// The result tells whether the dialog was shown, not whether OK was pressed: exec()'s own result
// is dropped, and closing the window also gives true.
bool showQuickStartIfDue(SettingsServices &services, QWidget *parent)
{
    if (!quickStartDue(services.config.record))
        return false;
    CQuickStartDlg dialog(services, parent);
    dialog.exec();
    return true;
}

} // namespace vt
