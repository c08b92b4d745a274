/*
 * Prints the sheet's active page, or previews a month page. The frame's Print command and the
 * preview menu item both end in printActivePage(), which sends a month page to printMonth() and
 * the recurring and to-do pages to printListPage(). Both routes ask through the PrintAsks
 * callbacks, and a cancelled options or printer dialog ends them without a message, while a failed
 * print is reported. A month page has an extra options step and keeps the chosen orientation in
 * the registry for the next time.
 */
#include "shell/printwiring.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "display/qt/calendarsheet.h"
#include "display/qt/calendartemplate.h"
#include "display/qt/monthprinter.h"
#include "display/qt/printdialogex.h"
#include "notify/framemessages.h"
#include "notify/qt/mainframe.h"
#include "output/occasionwriters.h"
#include "pages/qt/recurringdlg.h"
#include "pages/qt/todolistdlg.h"
#include "platform/messagebox.h"
#include "widgets/printjob.h"

namespace vt {
namespace {

constexpr const char *kDocumentName = "Vantorel Calendar";

// A printer the dialog left without a device to print on.
const char *printerProblem(const QPrinter &printer)
{
    // Tested for native output only, because output to a PDF file has no printer name. A null
    // return means that printing can go ahead.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
        return PrintMessage::NoPrinter;
    if (!printer.isValid())
        return PrintMessage::NoDC;
    return nullptr;
}

void report(const PrintResult &result)
{
    if (!result.done())
        showMessage(result.message);
}

void printListPage(CCalendarSheet &sheet, QWidget *page, const PrintAsks &asks)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(kDocumentName));
    if (!asks.printer(printer, &sheet, true))
        return;
    if (const char *problem = printerProblem(printer)) {
        showMessage(problem);
        return;
    }
    // A page of neither type, or a null one, prints nothing.
    if (auto *recurring = qobject_cast<CRecurringDlg *>(page))
        report(recurring->print(printer));
    else if (auto *todo = qobject_cast<CTodoListDlg *>(page))
        report(todo->print(printer));
}

void printMonth(CCalendarSheet &sheet, CCalendarTemplate &page, Registry &registry, const PrintAsks &asks, bool preview)
{
    // Checked before any dialog: a page that is not laid out has nothing
    // to scale from.
    if (page.width() <= 0 || page.height() <= 0) {
        showMessage(PrintMessage::StartPage);
        return;
    }
    CPrintDialogEx options(registry, sheet.context().wallpaperOn(), &sheet);
    if (!asks.options(options))
        return;
    const MonthPrintJob job{options.options(), options.background(), ProductWebAddress};
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(kDocumentName));
    printer.setPageOrientation(loadPrintProfile(registry).orientation == 2 ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    const QPointer<CCalendarTemplate> shown(&page);
    // The preview starts from the stored orientation but returns before the save below, so a
    // change made there is not kept. Its callback holds job by reference, so asks.preview must be
    // finished with it on return, as the modal exec() in standardPrintAsks() is.
    if (preview) {
        asks.preview(printer, &sheet, [shown, &job](QPrinter *target) {
            if (!shown)
                return;
            // The preview prints through the same paint too (its own Print
            // button), so the failures are reported from here as well.
            report(printMonthPage(*target, *shown, job));
        });
        return;
    }
    if (!asks.printer(printer, &sheet, false))
        return; // the stored orientation stays as it was
    // Stored as 2 for landscape and 1 for portrait, matching the value read above. The save comes
    // before the printer check, so the choice is kept even if this printer cannot be used, and a
    // failed save does not stop the print.
    if (!savePrintOrientation(registry, printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1))
        showMessage("The print options could not be saved. They are used for this print only.");
    if (const char *problem = printerProblem(printer)) {
        showMessage(problem);
        return;
    }
    if (!shown)
        return;
    report(printMonthPage(printer, *shown, job));
}

} // namespace

PrintAsks standardPrintAsks()
{
    PrintAsks asks;
    asks.options = [](CPrintDialogEx &dialog) { return dialog.exec() == QDialog::Accepted; };
    asks.printer = [](QPrinter &printer, QWidget *parent, bool) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    };
    asks.preview = [](QPrinter &printer, QWidget *parent, const std::function<void(QPrinter *)> &paint) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(QObject::tr("Print Preview"));
        dialog.setAccessibleName(QObject::tr("Print Preview"));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
    };
    return asks;
}

void printActivePage(CCalendarSheet &sheet, Registry &registry, const PrintAsks &asks, bool preview)
{
    // A month page is tried first; a preview request on another page then ends without doing
    // anything.
    if (CCalendarTemplate *month = sheet.activeMonthPage()) {
        printMonth(sheet, *month, registry, asks, preview);
        return;
    }
    if (preview)
        return;
    const int index = sheet.activePage();
    if (index == CCalendarSheet::kRecurringPage)
        printListPage(sheet, sheet.recurringPage(), asks);
    else if (index == CCalendarSheet::kTodoPage)
        printListPage(sheet, sheet.todoPage(), asks);
}

void wirePrinting(CCalendarSheet &sheet, CMainFrame &frame, Registry &registry, PrintAsks asks)
{
    QPointer<CCalendarSheet> over(&sheet);
    // The command arrives through the frame, so a hidden sheet has to ignore it. The asks are
    // copied into the handlers, but the registry is held by reference and must outlive the sheet.
    QObject::connect(&frame, &CMainFrame::windowCommand, &sheet, [over, &registry, asks](int id) {
        if (id == FrameCmd::Print && over && over->isVisible())
            printActivePage(*over, registry, asks);
    });
    frame.setWindowCommandAvailable(FrameCmd::Print, true);
    if (QAction *print = sheet.menuAction(CCalendarSheet::MenuPrint))
        print->setEnabled(true);

    // "Print Pre&view" next to "&Print", for the month pages.
    auto *preview = new QAction(QObject::tr("Print Pre&view"), &sheet);
    preview->setData(kMenuPrintPreview);
    preview->setObjectName(QString::number(kMenuPrintPreview));
    QMenu *file = sheet.fileMenu();
    const QList<QAction *> items = file->actions();
    const qsizetype at = items.indexOf(sheet.menuAction(CCalendarSheet::MenuPrint));
    // insertAction() places the item before the given one and appends it when given null. With
    // Print at index 3 the preview goes before items[4]; with Print missing (-1) or last, it goes
    // to the end.
    file->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, preview);
    // The active page can change between two openings of the menu, so the item's state is worked
    // out each time the menu is about to show.
    QObject::connect(file, &QMenu::aboutToShow, preview,
                     [over, preview] { preview->setEnabled(over && over->activeMonthPage() != nullptr); });
    QObject::connect(preview, &QAction::triggered, &sheet, [over, &registry, asks] {
        if (over)
            printActivePage(*over, registry, asks, true);
    });
}

} // namespace vt
