#pragma once

#include <QPlainTextEdit>

namespace vt {

// The month's comment under the tiles (control 2013): several lines, at most
// 159 bytes as the comment file stores them (Windows-1252, CR LF between
// lines). Typing past the limit is refused, as a full edit box refuses keys.
class CommentEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxBytes = 159;
    explicit CommentEdit(QWidget *parent = nullptr);

    // The text as the comment table keeps it.
    std::string storedText() const;
    void setStoredText(const std::string &bytes);
    void setOverWallpaper(bool on, const QColor &textColour);

signals:
    // The text changed by typing (not by setStoredText).
    void edited();

private:
    void enforceLimit();
    QString m_accepted;
    bool m_setting = false;
};

} // namespace vt
