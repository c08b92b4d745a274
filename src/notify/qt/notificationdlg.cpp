#include "notify/qt/notificationdlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "notify/snoozestore.h"
#include "platform/qt/qtstrings.h"
#include "platform/messagebox.h"
#include "store/occasiondb.h"

namespace vt {
namespace {

QString idName(int id)
{
    return QString::number(id);
}

// "vtcal2005" -> the 2005 pair, "yearly" -> the annual pair.
std::optional<PairLocation> pairOfSource(const std::filesystem::path &folder, const std::string &source)
{
    if (source == "yearly")
        return PairLocation::annual(folder);
    if (source.size() > 5 && source.compare(0, 5, "vtcal") == 0 &&
        source.find_first_not_of("0123456789", 5) == std::string::npos && source.size() <= 9)
        return PairLocation::ofYear(folder, std::stoi(source.substr(5)));
    return std::nullopt;
}

} // namespace

CNotificationDlg::CNotificationDlg(NotificationDlgServices services, NotificationDlgSettings settings, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_settings(std::move(settings))
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(idName(IdText));
    m_text->setReadOnly(true);
    m_text->setFont(m_settings.messageFont);
    m_text->setMinimumSize(340, 90);
    m_caption = new QLabel(this);
    m_caption->setObjectName(idName(IdCaption));

    m_snooze = new QPushButton(tr("Snooze"), this);
    m_snooze->setObjectName(idName(IdSnooze));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(idName(IdSnoozeAmount));
    m_amount->setMaxLength(3);
    m_amount->setFixedWidth(48);
    m_minutes = new QRadioButton(tr("minute(s)"), this);
    m_minutes->setObjectName(idName(IdMinutes));
    m_hours = new QRadioButton(tr("hour(s)"), this);
    m_hours->setObjectName(idName(IdHours));
    auto *units = new QButtonGroup(this);
    units->addButton(m_minutes, 0);
    units->addButton(m_hours, 1);
    m_remove = new QPushButton(tr("Remove occasion from database"), this);
    m_remove->setObjectName(idName(IdRemove));
    m_previous = new QPushButton(tr("< &Previous"), this);
    m_previous->setObjectName(idName(IdPrevious));
    m_next = new QPushButton(tr("&Next >"), this);
    m_next->setObjectName(idName(IdNext));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(idName(IdOk));
    ok->setDefault(true);

    auto *snoozeRow = new QHBoxLayout;
    snoozeRow->addWidget(m_snooze);
    snoozeRow->addWidget(m_amount);
    snoozeRow->addWidget(m_minutes);
    snoozeRow->addWidget(m_hours);
    snoozeRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_caption);
    layout->addLayout(snoozeRow);
    layout->addLayout(buttons);

    m_amount->setText(QString::number(m_settings.snoozeAmount));
    (m_settings.snoozeUnit == 1 ? m_hours : m_minutes)->setChecked(true);

    connect(m_snooze, &QPushButton::clicked, this, &CNotificationDlg::snooze);
    connect(m_remove, &QPushButton::clicked, this, &CNotificationDlg::removeOccasion);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_list.previous();
        showCurrent();
        updateButtons();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_list.next();
        showCurrent();
        updateButtons();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_repeat = new QTimer(this);
    m_repeat->setObjectName(QStringLiteral("repeatTimer"));
    connect(m_repeat, &QTimer::timeout, this, &CNotificationDlg::repeatSound);
    if (m_settings.soundRepeatMinutes > 0)
        m_repeat->start(m_settings.soundRepeatMinutes * 60000);
    updateButtons();
}

CNotificationDlg::~CNotificationDlg() = default;

void CNotificationDlg::addEntry(NotificationEntry entry)
{
    m_list.add(std::move(entry));
    showCurrent();
    updateButtons();
}

void CNotificationDlg::showCurrent()
{
    // The typed snooze amount stays as it is; only the entry's texts change.
    const auto *e = m_list.current();
    m_text->setPlainText(e ? fromCp1252(e->text) : QString());
    m_caption->setText(e ? fromCp1252(shownCaption(*e)) : QString());
}

void CNotificationDlg::updateButtons()
{
    if (m_list.current()) {
        m_remove->setEnabled(m_list.canRemove());
        m_snooze->setEnabled(m_list.canSnooze());
    }
    m_previous->setEnabled(m_list.hasPrevious());
    m_next->setEnabled(m_list.hasNext());
}

void CNotificationDlg::snooze()
{
    auto *e = m_list.current();
    if (!e)
        return;
    bool isNumber = false;
    const int amount = m_amount->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        showMessage("Please enter an integer.");
        m_amount->setFocus();
        return;
    }
    const int unit = m_hours->isChecked() ? 1 : 0;
    m_settings.snoozeUnit = unit;
    emit snoozeSettingsChanged(m_settings.snoozeAmount, unit);
    if (amount <= 0) {
        showMessage("The time specified is invalid");
        return;
    }
    const std::int64_t now = m_services.clock ? m_services.clock->now() : systemClock().now();
    const SnoozeRecord record{dateValueFromEpoch(now + static_cast<std::int64_t>(amount) * (unit == 1 ? 3600 : 60)),
                              e->text, e->caption, static_cast<std::int16_t>(e->count)};
    if (!appendSnooze(m_services.userFolder, record)) {
        showMessage("Snooze cannot be used at this time.");
        return;
    }
    e->count = 0;
    m_settings.snoozeAmount = amount;
    emit snoozeSettingsChanged(amount, unit);
    if (m_services.postReload)
        m_services.postReload();
    if (m_list.anySnoozable()) {
        showCurrent();
        updateButtons();
    } else {
        accept();
    }
}

void CNotificationDlg::removeOccasion()
{
    auto *e = m_list.current();
    if (!e || e->kind != NotifyKind::Occasion)
        return;
    const auto pair = pairOfSource(e->folder, e->source);
    const auto when = readDateValue(e->time);
    if (!pair || !when) {
        showMessage("The occasion could not be deleted.");
        return;
    }
    const std::string text = e->text;
    const DateFields key = *when;
    // The first record with the same text on the same month, day, hour and
    // minute; the year is not compared (annual records keep no real year).
    const auto status = deleteFirstOccasionWhere(*pair, [&](const OccasionRecord &r) {
        const auto f = readDateValue(r.date);
        return f && r.message == text && f->month == key.month && f->day == key.day && f->hour == key.hour &&
               f->minute == key.minute;
    });
    switch (status) {
    case DeleteStatus::Removed:
        e->kind = NotifyKind::Text;
        updateButtons();
        if (m_services.postReload)
            m_services.postReload();
        if (m_services.reloadDay)
            m_services.reloadDay(*e);
        return;
    case DeleteStatus::TempFailed: showMessage(DbMessage::TempFileFailed); return;
    case DeleteStatus::NotFound:
    case DeleteStatus::CouldNotOpen:
    case DeleteStatus::WriteFailed: showMessage(DbMessage::OccasionNotDeleted); return;
    }
}

void CNotificationDlg::repeatSound()
{
    const bool suspended = m_services.isSuspended && m_services.isSuspended();
    if (m_settings.soundRepeatMinutes > 0 && m_settings.playSound && !suspended && m_services.sound)
        m_services.sound->playFile(m_settings.soundFile);
}

void CNotificationDlg::done(int result)
{
    // Dismissed: the entries go, the window is not used again.
    m_list.clear();
    m_repeat->stop();
    QDialog::done(result);
    emit dismissed();
}

} // namespace vt
