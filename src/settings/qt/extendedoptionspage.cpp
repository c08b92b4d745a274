/*
 * Builds the settings page for the calendar's layout, time format and wallpaper, and moves its
 * values between a ConfigState and the controls. load() fills the controls from the state, the
 * user's clicks run handlers that adjust other controls, and values() reads the controls back for
 * check() and apply(). The page writes to the state in apply() alone. The desktop notification
 * switch goes another way: load() reads it through the registry and desktopNotifications() hands
 * it to the caller. Most handlers hang on signals that only user action sends, so load() has to
 * call the two updating handlers itself.
 */
#include "settings/qt/extendedoptionspage.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "notify/desktopnotice.h"
#include "platform/qt/qtstrings.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/settingsservices.h"
#include "settings/qt/wallpapercontrols.h"
#include "widgets/colourswatch.h"

namespace vt {

// The services are kept as a reference, so they must outlive the page. The widgets belong to their
// Qt parents, which delete them; the members are plain pointers into that tree.
CExtendedOptions::CExtendedOptions(const SettingsServices &services, QWidget *parent)
    : CSettingsPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("173"));
    setAccessibleName(tr("Extended Options"));

    auto *general = new QGroupBox(tr("Calendar"), this);
    m_daily = makeCheckBox(general, IdDailyDisplay, tr("Display the calendar every day at:"));
    m_time = new QTimeEdit(general);
    m_time->setObjectName(controlName(IdDailyTime));
    m_time->setAccessibleName(tr("Time to display the calendar every day"));
    m_adjacent = makeCheckBox(general, IdAdjacentMonths, tr("Display the next and previous months in unused tiles."));
    m_notifyBetween = makeCheckBox(general, IdNotifyBetween,
                                   tr("Display notifications between the day in advance and the current day."));
    m_shade = makeCheckBox(general, IdShadeWeekends, tr("Shade the weekends."));
    m_shadeSwatch = new ColourSwatch(general, IdWeekendSwatch);
    m_shadeButton = makeButton(general, IdWeekendButton, QStringLiteral("..."), tr("Color of the weekend shading"));
    m_weekNumbers = makeCheckBox(general, IdWeekNumbers, tr("Display the week numbers."));
    m_use24 = makeCheckBox(general, IdUse24Hour, tr("Use 24-hour time."));
    m_language = makeCombo(general, IdLanguage, tr("Show months and days in:"));
    for (const char *name : kLanguageNames)
        m_language->addItem(QString::fromLatin1(name));
    // The two date orders are made in the calendar box and the two text colour choices in the
    // wallpaper box. Qt makes radio buttons exclusive among siblings, so the pairs must not share
    // a parent or picking a colour would clear the date order.
    m_mdy = makeRadio(general, IdMonthDayYear, tr("Month/Day/Year"));
    m_dmy = makeRadio(general, IdDayMonthYear, tr("Day/Month/Year"));
    m_desktop = makeCheckBox(general, IdDesktopNotifications, tr("Also show notifications on the desktop"));

    auto *grid = new QGridLayout(general);
    grid->addWidget(m_daily, 0, 0);
    grid->addWidget(m_time, 0, 1);
    grid->addWidget(m_adjacent, 1, 0, 1, 3);
    grid->addWidget(m_notifyBetween, 2, 0, 1, 3);
    // A row layout starts without a parent; addLayout() below hands it to the grid, which then
    // owns it.
    auto *shadeRow = new QHBoxLayout;
    shadeRow->addWidget(m_shade);
    shadeRow->addWidget(m_shadeSwatch);
    shadeRow->addWidget(m_shadeButton);
    shadeRow->addStretch();
    grid->addLayout(shadeRow, 3, 0, 1, 3);
    grid->addWidget(m_weekNumbers, 4, 0);
    grid->addWidget(m_use24, 4, 1);
    grid->addWidget(makeLabel(general, tr("Show months and days in:"), m_language), 5, 0);
    grid->addWidget(m_language, 5, 1);
    auto *orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(tr("Date and time format:"), general));
    orderRow->addWidget(m_mdy);
    orderRow->addWidget(m_dmy);
    orderRow->addStretch();
    grid->addLayout(orderRow, 6, 0, 1, 3);
    grid->addWidget(m_desktop, 7, 0, 1, 3);

    auto *wallpaper = new QGroupBox(tr("Wallpaper"), this);
    // The list, path, file button and view button come ready made in one bundle. Their pointers
    // are copied to members because the bundle itself ends with the constructor.
    WallpaperControls wallpaperControls = makeWallpaperControls(wallpaper, IdWallpaperList, m_services);
    m_wallpaper = wallpaperControls.list;
    m_path = wallpaperControls.path;
    m_file = wallpaperControls.file;
    m_file->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_view = wallpaperControls.view;
    m_position = makeCombo(wallpaper, IdPosition, tr("Position:"));
    for (const char *name : kWallpaperPositions)
        m_position->addItem(QString::fromLatin1(name));
    m_windowsText = makeRadio(wallpaper, IdWindowsText, tr("Use Windows text color"));
    m_customText = makeRadio(wallpaper, IdCustomText, tr("Use custom text color"));
    m_textSwatch = new ColourSwatch(wallpaper, IdTextSwatch);
    m_textButton = makeButton(wallpaper, IdTextButton, QStringLiteral("..."), tr("Custom text color"));
    m_backgroundSwatch = new ColourSwatch(wallpaper, IdBackgroundSwatch);
    m_backgroundButton = makeButton(wallpaper, IdBackgroundButton, QStringLiteral("..."), tr("Background color"));
    // The slot is named by SLOT(), which Qt looks up at run time. onLinkClicked(int) must stay a
    // declared slot with this signature; after a rename the code would still compile but the links
    // would do nothing. The two link pointers are read from the bundle only after this call.
    addWallpaperLinks(wallpaperControls, wallpaper, this, SLOT(onLinkClicked(int)));
    m_artistLink = wallpaperControls.artistLink;
    m_moreLink = wallpaperControls.moreLink;

    auto *wall = new QGridLayout(wallpaper);
    wall->addWidget(makeLabel(wallpaper, tr("Select a background picture to use as the wallpaper:"), m_wallpaper), 0, 0,
                    1, 4);
    wall->addWidget(m_wallpaper, 1, 0, 1, 4);
    wall->addWidget(m_path, 2, 0, 1, 2);
    wall->addWidget(m_file, 2, 2);
    wall->addWidget(m_view, 2, 3);
    wall->addWidget(makeLabel(wallpaper, tr("Position:"), m_position), 3, 0);
    wall->addWidget(m_position, 3, 1);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(m_windowsText);
    textRow->addWidget(m_customText);
    textRow->addWidget(m_textSwatch);
    textRow->addWidget(m_textButton);
    textRow->addStretch();
    wall->addLayout(textRow, 4, 0, 1, 4);
    auto *backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(new QLabel(tr("Background color:"), wallpaper));
    backgroundRow->addWidget(m_backgroundSwatch);
    backgroundRow->addWidget(m_backgroundButton);
    backgroundRow->addStretch();
    wall->addLayout(backgroundRow, 5, 0, 1, 4);
    // Either link may be null, so each use of them is guarded.
    if (m_artistLink)
        wall->addWidget(m_artistLink, 6, 0, 1, 2);
    if (m_moreLink)
        wall->addWidget(m_moreLink, 6, 2, 1, 2);

    // The viewer programs are kept, not shown.
    m_htmlViewer = makeEdit(this, IdHtmlViewer, tr("HTML program"), 269);
    m_defaultHtml = makeCheckBox(this, IdDefaultHtml, tr("Use the default HTML application."));
    m_textViewer = makeEdit(this, IdTextViewer, tr("Text program"), 269);
    m_defaultText = makeCheckBox(this, IdDefaultText, tr("Use the default text application."));
    // The casts give the braced list one element type, which the loop needs to deduce it from both
    // line edits and check boxes. These four are in no layout, so hiding them also keeps them from
    // lying over the page's corner.
    for (QWidget *hidden : {static_cast<QWidget *>(m_htmlViewer), static_cast<QWidget *>(m_defaultHtml),
                            static_cast<QWidget *>(m_textViewer), static_cast<QWidget *>(m_defaultText)})
        hidden->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(wallpaper);
    layout->addStretch();

    // clicked is sent for the user's clicks but not for setChecked(), so filling the page in
    // load() does not run these handlers.
    connect(m_daily, &QCheckBox::clicked, this, &CExtendedOptions::timeFormatChanged);
    connect(m_use24, &QCheckBox::clicked, this, &CExtendedOptions::timeFormatChanged);
    // activated is sent only when the user picks an entry. With currentIndexChanged, load() and
    // pickWallpaper() would run wallpaperChosen() and could open the file dialog unasked.
    connect(m_wallpaper, &QComboBox::activated, this, &CExtendedOptions::wallpaperChosen);
    connect(m_file, &QPushButton::clicked, this, &CExtendedOptions::pickWallpaper);
    connect(m_windowsText, &QRadioButton::clicked, this, &CExtendedOptions::updateWallpaperControls);
    connect(m_customText, &QRadioButton::clicked, this, &CExtendedOptions::updateWallpaperControls);
    connect(m_shadeButton, &QPushButton::clicked, this, [this] { chooseColour(m_shadeSwatch); });
    connect(m_textButton, &QPushButton::clicked, this, [this] { chooseColour(m_textSwatch); });
    connect(m_backgroundButton, &QPushButton::clicked, this, [this] { chooseColour(m_backgroundSwatch); });
    // textEdited ignores setText(), so loading a stored path leaves the "use the default" tick as
    // it was stored; only typing a path clears it.
    connect(m_htmlViewer, &QLineEdit::textEdited, this, [this] { m_defaultHtml->setChecked(false); });
    connect(m_textViewer, &QLineEdit::textEdited, this, [this] { m_defaultText->setChecked(false); });
}

// The index of the list goes along with the link's id, so the link is opened for the wallpaper
// selected now, saved or not.
void CExtendedOptions::onLinkClicked(int id)
{
    openWallpaperLink(m_services, id, m_wallpaper->currentIndex());
}

// Sets each control from the values found in the state, then brings the dependent controls into
// line. It can be called again to show another state, as it overwrites what was there.
void CExtendedOptions::load(const ConfigState &state)
{
    const ExtendedOptionsValues v = loadExtendedOptions(state);
    m_daily->setChecked(v.dailyDisplayOn);
    m_time->setTime(QTime(v.dailyHour, v.dailyMinute));
    m_adjacent->setChecked(v.showAdjacentMonths);
    m_notifyBetween->setChecked(v.notifyBetweenAdvanceAndDay);
    m_shade->setChecked(v.shadeWeekends);
    m_shadeSwatch->setColour(v.weekendShadeColor);
    m_weekNumbers->setChecked(v.showWeekNumbers);
    m_use24->setChecked(v.use24HourTime);
    m_language->setCurrentIndex(v.language);
    (v.dateOrder == 1 ? m_dmy : m_mdy)->setChecked(true);
    // Setting the index does not send activated, so the stored path set next is shown as it is and
    // not replaced by the path that belongs to the entry.
    m_wallpaper->setCurrentIndex(v.wallpaperIndex);
    m_path->setText(fromCp1252(v.wallpaperPath));
    m_position->setCurrentIndex(v.wallpaperPosition);
    (v.customTextColorOn ? m_customText : m_windowsText)->setChecked(true);
    m_textSwatch->setColour(v.customTextColor);
    m_backgroundSwatch->setColour(v.backgroundColor);
    m_htmlViewer->setText(fromCp1252(v.htmlViewerPath));
    m_defaultHtml->setChecked(v.defaultHtmlViewer);
    m_textViewer->setText(fromCp1252(v.textViewerPath));
    m_defaultText->setChecked(v.defaultTextViewer);
    // This switch is not part of the values struct: it is asked from the registry here, and
    // apply() does not store it.
    m_desktop->setChecked(desktopNoticesEnabled(m_services.env.registry));
    // Both calls must come after the ticks, index and radio buttons are set, since they read the
    // controls and not the loaded values.
    timeFormatChanged();
    updateWallpaperControls();
}

// Greys the time while the daily display is off and shows it in the chosen clock. Only the display
// changes: 18:05 reads "18:05" or "6:05 PM", and values() still gets hour 18.
void CExtendedOptions::timeFormatChanged()
{
    m_time->setEnabled(m_daily->isChecked());
    m_time->setDisplayFormat(m_use24->isChecked() ? QStringLiteral("H:mm") : QStringLiteral("h:mm AP"));
}

// The custom entry asks for a file. For another entry the path is replaced when wallpaperPathFor()
// gives one; when it gives none, the old text stays.
void CExtendedOptions::wallpaperChosen(int index)
{
    if (index == kWallpaperCustom) {
        pickWallpaper();
    } else if (const auto path = wallpaperPathFor(index, m_services.pictureFolder)) {
        m_path->setText(QString::fromStdString(*path));
    }
    updateWallpaperControls();
}

// Reached from the file button and from the custom entry of the list. If no file is chosen, the
// path and the list are left as they are.
void CExtendedOptions::pickWallpaper()
{
    const auto file = askWallpaperFile(this, m_path->text());
    if (!file)
        return;
    m_path->setText(*file);
    // The button can be used while any entry is selected, so the list is moved to the custom entry
    // to match the new path. This does not lead back into wallpaperChosen().
    m_wallpaper->setCurrentIndex(kWallpaperCustom);
    updateWallpaperControls();
}

// Derives the enabled state of the wallpaper controls from the list and the text colour radio
// buttons. The file button is left out on purpose of the loop below it: it works with no wallpaper
// selected too.
void CExtendedOptions::updateWallpaperControls()
{
    const int index = m_wallpaper->currentIndex();
    const bool on = index != kWallpaperNone;
    for (QWidget *w :
         {static_cast<QWidget *>(m_path), static_cast<QWidget *>(m_position), static_cast<QWidget *>(m_windowsText),
          static_cast<QWidget *>(m_customText), static_cast<QWidget *>(m_backgroundButton)})
        w->setEnabled(on);
    // Needs both a wallpaper and the custom colour choice, so it cannot join the loop above.
    m_textButton->setEnabled(on && m_customText->isChecked());
    // Entries up to and including the custom one have no artist link to offer; only those after it
    // enable the link.
    if (m_artistLink)
        m_artistLink->setEnabled(index > kWallpaperCustom);
}

// The swatch itself stores the chosen colour, as a colour ref; values() later reads it from there.
// An invalid colour is how Qt reports a cancelled dialog, and the swatch then keeps its old one.
void CExtendedOptions::chooseColour(ColourSwatch *swatch)
{
    const QColor colour = QColorDialog::getColor(colourFromRef(swatch->colour()), this);
    if (colour.isValid())
        swatch->setColour(colourRefOf(colour));
}

// Reads the whole page, disabled and hidden controls included, so a greyed time or a viewer path
// that was loaded is handed on and not lost.
ExtendedOptionsValues CExtendedOptions::values() const
{
    ExtendedOptionsValues v;
    v.dailyDisplayOn = m_daily->isChecked();
    v.dailyHour = m_time->time().hour();
    v.dailyMinute = m_time->time().minute();
    v.showAdjacentMonths = m_adjacent->isChecked();
    v.notifyBetweenAdvanceAndDay = m_notifyBetween->isChecked();
    v.shadeWeekends = m_shade->isChecked();
    v.weekendShadeColor = m_shadeSwatch->colour();
    v.showWeekNumbers = m_weekNumbers->isChecked();
    v.use24HourTime = m_use24->isChecked();
    v.language = m_language->currentIndex();
    // load() takes 1 as day first and everything else as month first, so the result here is 1 or 0
    // whatever number was loaded.
    v.dateOrder = m_dmy->isChecked() ? 1 : 0;
    v.wallpaperIndex = m_wallpaper->currentIndex();
    v.wallpaperPath = toCp1252(m_path->text());
    v.wallpaperPosition = m_position->currentIndex();
    v.customTextColorOn = m_customText->isChecked();
    v.customTextColor = m_textSwatch->colour();
    v.backgroundColor = m_backgroundSwatch->colour();
    v.htmlViewerPath = toCp1252(m_htmlViewer->text());
    v.defaultHtmlViewer = m_defaultHtml->isChecked();
    v.textViewerPath = toCp1252(m_textViewer->text());
    v.defaultTextViewer = m_defaultText->isChecked();
    return v;
}

bool CExtendedOptions::desktopNotifications() const
{
    return m_desktop->isChecked();
}

// Runs the rules on the current values without changing the page. On a problem it fills in the
// message and the control to focus; with none, the problem argument is left untouched.
bool CExtendedOptions::check(Problem &problem) const
{
    const auto found = checkExtendedOptions(values());
    if (!found)
        return true;
    problem.message = fromCp1252(found->message);
    // The rules know fields only by number, which is turned into a widget here. A new field in the
    // enum needs its own case, or the focus stays as the caller set it.
    switch (static_cast<ExtendedOptionsField>(found->field)) {
    case ExtendedOptionsField::WallpaperPath: problem.focus = m_wallpaper; break;
    case ExtendedOptionsField::HtmlViewer: problem.focus = m_htmlViewer; break;
    case ExtendedOptionsField::TextViewer: problem.focus = m_textViewer; break;
    }
    return false;
}

// Writes the values without checking them again, so check() has to be called first.
void CExtendedOptions::apply(ConfigState &state) const
{
    applyExtendedOptions(values(), state);
}

QString CExtendedOptions::helpTopic() const
{
    return QStringLiteral("calendar.chm::/html/ExtendedOptions.htm");
}

} // namespace vt
