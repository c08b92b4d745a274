/*
 * Asks what to do when a file being brought in conflicts with an existing one, showing the facts
 * of both side by side. Each button carries its own ConflictChoice into choose, which records it
 * and closes the dialog. ask wraps the whole exchange in one blocking call and returns the choice.
 */
#include "settings/qt/confirmfiledlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

// The texts use Windows line ends; a label shows plain ones.
QString shown(const std::string &text)
{
    return fromCp1252(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CConfirmFileDlg::CConfirmFileDlg(const FileConflict &conflict, int language, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Confirm File"));
    setObjectName(QString::number(Id));
    auto label = [this](int id, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::number(id));
        // The name for screen readers is put on one line; the replacement works on a copy, so the
        // visible text keeps its line breaks.
        l->setAccessibleName(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return l;
    };
    auto *file = label(IdFileText, shown(formatWith(BackupMessage::ConflictFile, conflict.fileName)));
    file->setWordWrap(true);
    auto *existing = label(IdExisting, shown(existingFileText(conflict.existing, language)));
    auto *incoming = label(IdNew, shown(newFileText(conflict.incoming, language)));

    auto button = [this](int id, const QString &text, ConflictChoice choice) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // The choice is captured by value because the click comes after this constructor and its
        // locals are gone.
        connect(b, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        return b;
    };
    auto *overwrite = button(IdOverwrite, tr("&Overwrite"), ConflictChoice::Overwrite);
    overwrite->setDefault(true);
    auto *all = button(IdOverwriteAll, tr("Overwrite All"), ConflictChoice::OverwriteAll);
    auto *append = button(IdAppend, tr("&Append"), ConflictChoice::Append);
    // Append stays visible but cannot be pressed when the conflict does not offer it.
    append->setEnabled(conflict.appendOffered);
    auto *skip = button(IdSkip, tr("&Skip"), ConflictChoice::Skip);
    auto *cancel = button(IdCancel, tr("Cancel"), ConflictChoice::Cancel);

    auto *facts = new QHBoxLayout;
    facts->addWidget(existing);
    facts->addWidget(incoming);
    auto *buttons = new QHBoxLayout;
    for (auto *b : {overwrite, all, append, skip, cancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(facts);
    layout->addLayout(buttons);
}

void CConfirmFileDlg::choose(ConflictChoice choice)
{
    // The choice is stored before the dialog closes, since ask reads it as soon as exec returns.
    m_choice = choice;
    if (choice == ConflictChoice::Cancel)
        reject();
    else
        accept();
}

ConflictChoice CConfirmFileDlg::ask(const FileConflict &conflict, int language, QWidget *parent)
{
    CConfirmFileDlg dlg(conflict, language, parent);
    // Escape or the window's close button rejects the dialog without passing through choose, so
    // any result other than Accepted counts as Cancel.
    return dlg.exec() == QDialog::Accepted ? dlg.choice() : ConflictChoice::Cancel;
}

} // namespace vt
