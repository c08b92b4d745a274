#pragma once

#include <QDialog>
#include <QFont>
#include <filesystem>
#include <functional>

#include "notify/notificationentry.h"
#include "notify/soundrepeat.h"
#include "platform/clock.h"
#include "platform/sound.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vt {

// What the notification window needs from the program.
struct NotificationDlgServices {
    std::filesystem::path userFolder;
    const Clock *clock = nullptr;
    SoundPlayer *sound = nullptr;
    std::function<bool()> isSuspended;
    // Tell the main frame to rescan (message 1125).
    std::function<void()> postReload;
    // Redraw the day of a removed occasion in an open calendar.
    std::function<void(const NotificationEntry &)> reloadDay;
    // The sound settings as they are at the moment of asking; without it the
    // window repeats no sound.
    std::function<NotificationSound()> currentSound;
};

struct NotificationDlgSettings {
    int snoozeAmount = 5;
    int snoozeUnit = 0; // 0 minutes, 1 hours
    QFont messageFont;
};

// The modeless "Notification Window": the entries announced since it was
// last dismissed, one shown at a time, with Snooze and Remove. A thin view
// over NotificationList; control ids are the widgets' object names.
class CNotificationDlg : public QDialog {
    Q_OBJECT

public:
    enum ControlId {
        IdOk = 1,
        IdSnoozeAmount = 1013,
        IdHours = 1065,
        IdText = 1070,
        IdRemove = 1073,
        IdCaption = 1077,
        IdNext = 1078,
        IdPrevious = 1079,
        IdMinutes = 1080,
        IdSnooze = 1246,
    };

    CNotificationDlg(NotificationDlgServices services, NotificationDlgSettings settings, QWidget *parent = nullptr);
    ~CNotificationDlg() override;

    // AddRecordEntry / AddTextEntry: appends the entry, makes it current and
    // shows it.
    void addEntry(NotificationEntry entry);
    const NotificationList &entries() const { return m_list; }
    // Shows the entry at `index` and presses Snooze for it: what a desktop
    // notification's "Snooze" does. Nothing happens where the button could
    // not be pressed.
    void snoozeEntryAt(std::size_t index);

    static constexpr const char *kTitle = "Notification Window";
    static constexpr int kIdRepeatTimer = 1;

    void done(int result) override;

signals:
    // The snooze amount and unit to remember in the configuration.
    void snoozeSettingsChanged(int amount, int unit);
    // The entry at `index` was snoozed (before a dismissal that follows).
    void entrySnoozed(std::size_t index);
    // The window was dismissed; it is never shown again.
    void dismissed();

private:
    void snooze();
    void removeOccasion();
    void showCurrent();
    void updateButtons();
    void repeatSound();

    NotificationDlgServices m_services;
    NotificationDlgSettings m_settings;
    NotificationList m_list;
    QPlainTextEdit *m_text;
    QLabel *m_caption;
    QPushButton *m_snooze;
    QLineEdit *m_amount;
    QRadioButton *m_minutes;
    QRadioButton *m_hours;
    QPushButton *m_remove;
    QPushButton *m_previous;
    QPushButton *m_next;
    QTimer *m_repeat;
};

} // namespace vt
