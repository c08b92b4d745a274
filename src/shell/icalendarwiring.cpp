/*
 * Adds an import item to the calendar's File menu and runs the import when it is chosen. The
 * chosen file goes to importIcs(), a second pass may follow for events whose repetition cannot be
 * kept, and then the sheet is refreshed and a shortened report shown. The config, registry and
 * clock are held by reference in the menu handler, so they must outlive the sheet.
 */
#include "shell/icalendarwiring.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "display/qt/calendarsheet.h"
#include "exchange/icsimport.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "settings/configuration.h"

namespace vt {
namespace {

constexpr const char *kImportCaption = "Import iCalendar";
// A report longer than this is cut in the message box; the counts stay.
constexpr int kShownReportLines = 15;

QString askForFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QObject::tr("Import iCalendar"), QString(),
                                        QObject::tr("iCalendar files (*.ics);;All files (*)"));
}

std::string shortReport(const std::string &report)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < report.size()) {
        const std::size_t end = report.find('\n', at);
        lines.push_back(report.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? report.size() : end + 1;
    }
    if (static_cast<int>(lines.size()) <= kShownReportLines + 1)
        return report;
    std::string out;
    for (int i = 0; i < kShownReportLines; ++i)
        out += lines[i] + "\n";
    out += "... and " + std::to_string(lines.size() - kShownReportLines - 1) + " more (vtcal import lists them all)\n";
    return out + lines.back() + "\n";
}

void importChosenFile(CCalendarSheet &sheet, ConfigState &config, Registry &registry, const Clock &clock,
                      const QString &file)
{
    const std::filesystem::path path = file.toStdString();
    const std::filesystem::path folder = config.userFolder.empty() ? config.programFolder
                                                                   : std::filesystem::path(config.userFolder);
    IcsImportRequest request{folder, {}, false, path};
    IcsImportResult result = importIcs(registry, request, clock);
    // An error without items leaves nothing to report, so its text stands alone. An error with
    // items is added below the report instead.
    if (!result.error.empty() && result.items.empty()) {
        showMessage(utf8ToCp1252(result.error), kImportCaption);
        return;
    }
    const auto unsupported = std::count_if(result.items.begin(), result.items.end(), [](const IcsImportItem &i) {
        return i.status == VEventRead::Status::Unsupported;
    });
    if (result.ok && unsupported > 0 &&
        askQuestion(unsupported == 1 ? std::string("1 event repeats in a way the calendar cannot keep. Import its "
                                                   "first occurrence?")
                                     : std::to_string(unsupported) + " events repeat in a way the calendar cannot "
                                                                     "keep. Import the first occurrence of each?",
                    kImportCaption, MsgButtons::YesNo) == MsgResult::Yes) {
        // The second pass reads the whole file again and meets the events the first pass added as
        // already there. If the first added 3 and the second reports 1 added and 5 already there,
        // the report shows 4 added and 2 already there.
        const int addedBefore = result.added;
        request.firstOnly = true;
        result = importIcs(registry, request, clock);
        result.alreadyThere -= addedBefore;
        result.added += addedBefore;
    }
    // Refreshed even when the result is not ok, because some events may have been stored before
    // the error.
    sheet.refreshOccasions();
    std::string text = shortReport(importReport(result, false));
    if (!result.ok)
        text += result.error + "\n";
    showMessage(utf8ToCp1252(text), kImportCaption);
}

} // namespace

void wireICalendarImport(CCalendarSheet &sheet, ConfigState &config, Registry &registry, const Clock &clock,
                         std::function<QString(QWidget *parent)> chooseFile)
{
    QMenu *file = sheet.fileMenu();
    if (!file)
        return;
    auto *action = new QAction(QObject::tr("&Import iCalendar..."), file);
    action->setObjectName(QString::fromLatin1(kImportICalendarAction));
    file->insertAction(sheet.menuAction(CCalendarSheet::MenuCloseWindow), action);
    if (!chooseFile)
        chooseFile = askForFile;
    QObject::connect(action, &QAction::triggered, &sheet, [&sheet, &config, &registry, &clock, chooseFile] {
        const QString chosen = chooseFile(&sheet);
        if (!chosen.isEmpty())
            importChosenFile(sheet, config, registry, clock, chosen);
    });
}

} // namespace vt
