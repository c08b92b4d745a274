/*
 * Runs one sync on a worker thread while a window-modal progress dialog stands over the sheet.
 * start() builds both; the worker's progress and its final report come back as queued calls to
 * showProgress() and finish(), so the widgets are touched only on this object's own thread. Both
 * sides share the atomic m_cancel, which the dialog's Cancel or the destructor sets and syncUser()
 * gets through its control. finish() takes the thread and the dialog down and then ends the
 * object, so each object serves a single start().
 */
#include "shell/caldavsyncrun.h"

#include <QLocale>
#include <QProgressDialog>
#include <QThread>

#include "caldav/usersync.h"
#include "display/qt/calendarsheet.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

namespace vt {
namespace {

constexpr const char *kSyncCaption = "Sync Now";
// Lines of conflicts and notes shown; the counts and what failed always are.
constexpr std::size_t kShownLines = 15;

std::string reportText(const SyncReport &report)
{
    const auto lines = syncReportLines(report);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        // The last line is printed however long the report is. With 20 lines, indexes 0 to 14 are
        // printed, index 15 gives "... and 4 more lines" (20 - 15 - 1), and index 19 closes the
        // text. With 16 lines, index 15 is itself the last, so nothing is left out.
        if (i < kShownLines || last) {
            text += lines[i] + "\n";
        } else if (i == kShownLines) {
            text += "... and " + std::to_string(lines.size() - kShownLines - 1) +
                    " more lines (vtcal sync lists them all)\n";
        }
    }
    return text;
}

} // namespace

CalDavSyncRun::CalDavSyncRun(CCalendarSheet &sheet, Registry &registry, std::string calendarUser,
                             std::filesystem::path userFolder, const Clock &clock)
    : QObject(&sheet), m_sheet(sheet), m_registry(registry), m_user(std::move(calendarUser)),
      m_folder(std::move(userFolder)), m_clock(clock)
{
}

CalDavSyncRun::~CalDavSyncRun()
{
    // Still set only when finish() has not run. The worker uses this object's members, so it has
    // to end before they go, and a QThread must not be deleted while it runs.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
    delete m_progress;
}

void CalDavSyncRun::start()
{
    m_progress = new QProgressDialog(tr("Syncing with the calendar server..."), tr("Cancel"), 0, 0, &m_sheet);
    m_progress->setObjectName(QString::fromLatin1(kProgressName));
    m_progress->setWindowTitle(tr("Sync Now"));
    m_progress->setAccessibleName(tr("Sync progress"));
    m_progress->setWindowModality(Qt::WindowModal);
    // Without these two the dialog would reset and hide itself as soon as the value reaches the
    // maximum, though the sync may still be at work.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(300);
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        m_cancel = true;
        m_progress->setLabelText(tr("Cancelling: the request under way is broken off; nothing on this computer "
                                    "is changed."));
        // QProgressDialog hides itself when it is cancelled; it is shown again because the thread
        // runs on until syncUser() returns.
        m_progress->show();
    });

    SyncControl control;
    control.cancel = &m_cancel;
    // Called on the sync's thread; the dialog is moved on the window's.
    control.progress = [this](int done, int planned) {
        QMetaObject::invokeMethod(
            this, [this, done, planned] { showProgress(done, planned); }, Qt::QueuedConnection);
    };
    m_thread = QThread::create([this, control] {
        const SyncReport report = syncUser(m_registry, m_user, m_folder, m_clock, control);
        QMetaObject::invokeMethod(
            this, [this, report] { finish(report); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void CalDavSyncRun::showProgress(int done, int planned)
{
    // Progress calls queued before Cancel can still arrive after it and would overwrite the
    // cancelling text.
    if (m_cancel || !m_progress)
        return;
    if (planned > 0) {
        m_progress->setMaximum(planned);
        m_progress->setValue(done);
        const QLocale locale;
        m_progress->setLabelText(tr("Sending changes to the calendar server: %1 of %2")
                                     .arg(locale.toString(done), locale.toString(planned)));
    }
}

void CalDavSyncRun::finish(const SyncReport &report)
{
    // The report is posted from inside the thread's own function, so the thread may not have ended
    // yet when this runs.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Deleted, not hidden: its timer would show it again over the report.
    delete m_progress;
    m_progress = nullptr;
    if (report.downloaded + report.deletedHere > 0)
        m_sheet.refreshOccasions();
    emit finished(report);
    showMessage(utf8ToCp1252(reportText(report)), kSyncCaption);
    deleteLater();
}

} // namespace vt
