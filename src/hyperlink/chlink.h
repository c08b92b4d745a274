#pragma once

#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

#include "hyperlink/hlinkexport.h"

namespace vt {

// A link-style text control: its text in the link colour, underlined, in the
// hot colour while the mouse is over it or while it has the focus, with a
// pointing-hand cursor. A left click that both starts and ends inside the
// control, or Space or Return released on it, emits clicked() with the
// control's command id, which the dialog handles like a button's command.
class QORHLINK_EXPORT CHLink : public QWidget {
    Q_OBJECT

public:
    // Bit 0 of the style: draw neither the underline nor the focus rectangle.
    static constexpr unsigned int NoUnderline = 1;

    CHLink(int controlId, const QString &text, QWidget *parent = nullptr);

    int controlId() const { return m_controlId; }
    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // Colours are COLORREF values (0x00BBGGRR). Sets the link colour, the hot
    // colour and the style, and repaints.
    void SetLinkProperties(unsigned long linkColour, unsigned long hotColour, unsigned int style);

    // The link colour follows the palette's highlight colour until it is set.
    QColor linkColour() const;
    QColor hotColour() const { return m_hotColour; }
    unsigned int style() const { return m_style; }
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void clicked(int controlId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool strictlyInside(const QPointF &pos) const;
    void setHover(bool hover);

    int m_controlId;
    QString m_text;
    std::optional<QColor> m_linkColour;
    QColor m_hotColour{255, 0, 0};
    unsigned int m_style = 0;
    bool m_hover = false;
    bool m_pressed = false;  // the left button went down inside the control
    bool m_keyArmed = false; // Space or Return went down while the control had the focus
};

} // namespace vt
