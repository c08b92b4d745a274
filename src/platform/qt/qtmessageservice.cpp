/*
 * Turns a show call into a modal QMessageBox and maps the button pressed back to a MsgResult. exec
 * runs its own event loop, so the caller waits for the answer while the program's other events are
 * still handled.
 */
#include "platform/qt/qtmessageservice.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qt/qtstrings.h"

namespace vt {

MsgResult QtMessageService::show(std::string_view text, std::string_view caption, MsgButtons buttons, MsgIcon icon)
{
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(QApplication::activeWindow());
    box.setText(fromCp1252(text));
    box.setWindowTitle(fromCp1252(caption));
    switch (icon) {
    case MsgIcon::None: break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // Escape counts as Qt's escape button: a lone Ok gives Ok, and Yes/No gives No.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: return MsgResult::Cancel;
    }
}

} // namespace vt
