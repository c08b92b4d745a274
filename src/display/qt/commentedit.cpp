/*
 * Keeps the comment within its byte limit while it is typed. Changes the class did not make itself
 * pass through enforceLimit, which measures the text in file form and either accepts it and emits
 * edited, or puts m_accepted back. m_setting marks the class's own changes, so they neither emit
 * nor recurse.
 */
#include "display/qt/commentedit.h"

#include <QTextCursor>
#include <algorithm>

#include "platform/qt/qtstrings.h"

namespace vt {
namespace {

// The limit counts these bytes, not characters: two letters, a line break and two letters are 5
// characters but 6 bytes.
std::string fileBytes(const QString &text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toCp1252(crlf);
}

} // namespace

CommentEdit::CommentEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("2013"));
    setAccessibleName(tr("Comment"));
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &CommentEdit::enforceLimit);
}

std::string CommentEdit::storedText() const
{
    return fileBytes(toPlainText());
}

void CommentEdit::setStoredText(const std::string &bytes)
{
    QString text = fromCp1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_setting = true;
    setPlainText(text);
    m_accepted = toPlainText();
    m_setting = false;
}

void CommentEdit::setOverWallpaper(bool on, const QColor &textColour)
{
    QPalette pal = palette();
    if (on) {
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, textColour);
    } else {
        pal = QPalette();
    }
    setPalette(pal);
    // The frame stays over the wallpaper too: it shows where to type.
    viewport()->setAutoFillBackground(!on);
}

void CommentEdit::enforceLimit()
{
    if (m_setting)
        return;
    const QString text = toPlainText();
    if (fileBytes(text).size() > static_cast<std::size_t>(kMaxBytes)) {
        // Back to the last text that fitted, the caret where the typing was.
        const int added = static_cast<int>(text.size() - m_accepted.size());
        // If one typed character moved the caret from 159 to 160, added is 1 and the caret returns
        // to 159. Text that got shorter counts as 0 added.
        const int position = textCursor().position() - std::max(0, added);
        m_setting = true;
        setPlainText(m_accepted);
        QTextCursor c = textCursor();
        c.setPosition(std::clamp(position, 0, static_cast<int>(m_accepted.size())));
        setTextCursor(c);
        m_setting = false;
        return;
    }
    m_accepted = text;
    emit edited();
}

} // namespace vt
