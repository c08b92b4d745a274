/*
 * Lets a user enter the address, login and password of a calendar server, try them, and save them.
 * Saving and testing share checkAccount, so the same input is refused in both. The test runs on
 * its own thread, which works on copies of the fields and posts its answer back to the dialog's
 * thread. m_testThread is non-null while a test is under way, which blocks a second one and tells
 * the destructor to wait. The address and login go to the registry, the password to the desktop's
 * password store.
 */
#include "shell/caldavaccountdlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <cstring>

#include "caldav/account.h"
#include "caldav/caldavclient.h"
#include "caldav/password.h"
#include "caldav/usersync.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "settings/username.h"

namespace vt {
namespace {

constexpr const char *kAccountCaption = "Calendar Server";

void wipe(QString &text)
{
    text.fill(QChar(u' '));
    text.clear();
}

// explicit_bzero is used because an ordinary memset just before clear() may be optimised away.
void wipe(std::string &text)
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

// The object name is a fixed identifier for finding the field, while the accessible name is
// translated text for screen readers.
QLineEdit *namedEdit(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

// m_user stays in the program's code page for the registry calls; only the text shown is converted
// to UTF-8.
CalDavAccountDialog::CalDavAccountDialog(Registry &registry, std::string calendarUser, QWidget *parent)
    : QDialog(parent), m_registry(registry), m_user(std::move(calendarUser))
{
    setWindowTitle(tr("Calendar Server"));
    setAccessibleName(tr("Calendar Server"));
    auto *layout = new QVBoxLayout(this);
    // The default user's registry name is "(default user)", which reads
    // badly in a sentence.
    const QString who = m_user == kDefaultUserName ? tr("the default user")
                                                   : QString::fromStdString(cp1252ToUtf8(m_user));
    auto *intro = new QLabel(
        tr("The calendar on a CalDAV server that %1's occasions are kept in step with by File > Sync Now.").arg(who),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    m_address = namedEdit(this, kAddressName, tr("Calendar address"));
    m_address->setPlaceholderText(tr("https://server/path/to/calendar/"));
    m_login = namedEdit(this, kLoginName, tr("User name"));
    m_password = namedEdit(this, kPasswordName, tr("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("Leave empty to keep the stored password"));
    form->addRow(tr("Calendar &address:"), m_address);
    form->addRow(tr("&User name:"), m_login);
    form->addRow(tr("&Password:"), m_password);
    layout->addLayout(form);

    m_status = new QLabel(tr("A password typed here is kept in the desktop's password store. Without one, the "
                             "password is read from the private file %1.")
                              .arg(QString::fromStdString(userPasswordFile(m_user).string())),
                          this);
    m_status->setObjectName(QString::fromLatin1(kStatusName));
    m_status->setAccessibleName(tr("Status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_test = buttons->addButton(tr("&Test Connection"), QDialogButtonBox::ActionRole);
    m_test->setObjectName(QString::fromLatin1(kTestName));
    m_test->setAccessibleName(tr("Test Connection"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    layout->addWidget(buttons);
    // This dialog's own accept() runs, not QDialog's, so OK closes the window only after the input
    // has been checked and saved.
    connect(buttons, &QDialogButtonBox::accepted, this, &CalDavAccountDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CalDavAccountDialog::reject);
    connect(m_test, &QPushButton::clicked, this, &CalDavAccountDialog::testConnection);

    // Without a stored account both fields stay blank. The password field is not filled in either
    // way; its placeholder says what leaving it empty means.
    if (const auto account = readCalDavAccount(m_registry, m_user)) {
        m_address->setText(QString::fromStdString(account->collectionUrl));
        m_login->setText(QString::fromStdString(account->login));
    }
    // Done last, so that the height hint takes in the whole layout.
    resize(520, sizeHint().height());
}

// The worker uses `this` and the address of m_cancelTest, so it must have ended before the members
// go. Setting the flag asks the client to give up early, and wait() then blocks until the thread
// is done. A thread that has finished, but whose finished handler has not yet run, is still
// deleted here.
CalDavAccountDialog::~CalDavAccountDialog()
{
    if (m_testThread) {
        m_cancelTest = true;
        m_testThread->wait();
        delete m_testThread;
    }
    QString typed = m_password->text();
    wipe(typed);
    m_password->clear();
}

// Returns an empty string when the input is acceptable, which includes both fields being blank:
// that means no server. An address without a login, or the reverse, is refused.
std::string CalDavAccountDialog::checkAccount() const
{
    const std::string url = m_address->text().trimmed().toStdString();
    const std::string login = m_login->text().trimmed().toStdString();
    if (url.empty() != login.empty())
        return "Please give both the calendar address and the user name, or neither to have no calendar server.";
    if (url.empty())
        return {};
    // Built without a password just to read the error it reports on construction, so the client
    // itself decides which addresses are acceptable.
    CalDavClient probe(url, login, {});
    if (!probe.error().empty()) {
        std::string text = probe.error();
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        // The client's error becomes a sentence here, with a capital and a full stop.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text + ".";
    }
    return {};
}

void CalDavAccountDialog::testConnection()
{
    // The pointer is cleared only by the finished handler, so a call made during a test does
    // nothing.
    if (m_testThread)
        return;
    const std::string problem = checkAccount();
    // checkAccount passes two blank fields, since they may be saved, but there is nothing to test
    // then; hence the extra look at the address.
    if (!problem.empty() || m_address->text().trimmed().isEmpty()) {
        showTestResult(false, problem.empty() ? tr("Give the calendar address and the user name first.")
                                              : QString::fromStdString(problem));
        return;
    }
    const std::string url = m_address->text().trimmed().toStdString();
    const std::string login = m_login->text().trimmed().toStdString();
    QString typed = m_password->text();
    std::string password = typed.toStdString();
    wipe(typed);
    m_test->setEnabled(false);
    m_status->setText(tr("Asking %1 ...").arg(QString::fromStdString(url)));
    m_cancelTest = false;
    // The widgets belong to the dialog's thread, so the worker gets copies of their values. The
    // lambda is mutable so that it can wipe its own copy of the password.
    m_testThread = QThread::create([this, url, login, password, user = m_user]() mutable {
        std::string error;
        // An empty field means testing with the stored password. When none is found, `error` says
        // why and becomes the answer shown.
        std::optional<std::string> secret = password.empty() ? findUserPassword(user, url, login, error)
                                                             : std::optional<std::string>(password);
        wipe(password);
        bool ok = false;
        QString text;
        if (!secret) {
            text = QString::fromStdString(error);
        } else {
            CalDavClient client(url, login, *secret);
            wipe(*secret);
            client.setCancelFlag(&m_cancelTest);
            // The test passes when the server returns a state for the calendar, which needs the
            // address, the login and the password to work together.
            ok = client.collectionState().has_value();
            text = ok ? tr("The server answered: the calendar is there and the user name and password are right.")
                      : QString::fromStdString(client.error());
        }
        // The dialog waits for this thread before it goes, so it is still
        // here; a dialog gone before the answer is shown drops it.
        QMetaObject::invokeMethod(
            this, [this, ok, text] { showTestResult(ok, text); }, Qt::QueuedConnection);
    });
    // `finished` is emitted from the worker, but with the dialog as context the handler is queued
    // to the dialog's thread. The answer was posted earlier, so it is shown before the button is
    // enabled again.
    connect(m_testThread, &QThread::finished, this, [this] {
        m_testThread->deleteLater();
        m_testThread = nullptr;
        m_test->setEnabled(true);
        m_test->setFocus();
    });
    m_testThread->start();
}

// Gives the different messages one form: "connection refused" becomes "Connection refused.", and a
// text already ending in a full stop gets no second one. The signal is also sent, with false, when
// the input was refused before a test began.
void CalDavAccountDialog::showTestResult(bool ok, const QString &text)
{
    QString shown = text;
    if (!shown.isEmpty())
        shown[0] = shown[0].toUpper();
    if (!shown.endsWith(u'.'))
        shown += u'.';
    m_status->setText(shown);
    emit connectionTested(ok);
}

// The steps run from check to account to password. Failing in the first two leaves the dialog open
// with the input still there. A password that cannot be stored only brings up a message and the
// dialog still closes, because the account is already saved.
void CalDavAccountDialog::accept()
{
    const std::string problem = checkAccount();
    if (!problem.empty()) {
        showMessage(utf8ToCp1252(problem), kAccountCaption);
        return;
    }
    const std::string url = m_address->text().trimmed().toStdString();
    const std::string login = m_login->text().trimmed().toStdString();
    // Two blank fields are written as well; this is how a user goes back to having no calendar
    // server.
    if (!writeCalDavAccount(m_registry, m_user, {url, login})) {
        showMessage("The calendar server could not be saved in the settings store. Please check that the data "
                    "folder is writable, then try again.",
                    kAccountCaption);
        return;
    }
    QString typed = m_password->text();
    std::string password = typed.toStdString();
    wipe(typed);
    m_password->clear();
    // An empty field leaves the stored password alone. One typed without an address is not stored,
    // because the address and login are what it is filed under.
    if (!password.empty() && !url.empty()) {
        std::string error;
        const bool stored = storeSecretPassword(url, login, password, error);
        wipe(password);
        if (!stored)
            showMessage(utf8ToCp1252("The address and user name were saved, but the password was not: " +
                                     (error.empty() ? std::string("the desktop's password store refused it") : error) +
                                     ". Put the password on the first line of " + userPasswordFile(m_user).string() +
                                     " and make that file private (chmod 600), or store it with secret-tool."),
                        kAccountCaption);
    }
    QDialog::accept();
}

} // namespace vt
