#pragma once

// "Calendar Server": the CalDAV account of the shown user. The collection's
// address and the user name go to the registry (caldav/account.h); a typed
// password goes to the desktop's Secret Service and is never shown, kept in
// the window or written anywhere else. Without a Secret Service the dialog
// says which private file holds the password instead. "Test Connection"
// asks the server for the collection off the window's thread.

#include <QDialog>
#include <atomic>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace vt {

class Registry;

class CalDavAccountDialog : public QDialog {
    Q_OBJECT
public:
    CalDavAccountDialog(Registry &registry, std::string calendarUser, QWidget *parent = nullptr);
    ~CalDavAccountDialog() override;

    // Object names of the controls (tests and the accessibility tree).
    static constexpr const char *kAddressName = "caldavAddress";
    static constexpr const char *kLoginName = "caldavLogin";
    static constexpr const char *kPasswordName = "caldavPassword";
    static constexpr const char *kTestName = "caldavTest";
    static constexpr const char *kStatusName = "caldavStatus";

    void accept() override;

signals:
    // The connection test has answered (its text is in the status line).
    void connectionTested(bool ok);

private:
    void testConnection();
    void showTestResult(bool ok, const QString &text);
    // Checks the address and user name; empty when they can be kept.
    std::string checkAccount() const;

    Registry &m_registry;
    std::string m_user;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_status = nullptr;
    // The connection test under way; broken off and waited for when the
    // dialog goes.
    QThread *m_testThread = nullptr;
    std::atomic<bool> m_cancelTest{false};
};

} // namespace vt
