#include "hyperlink/chlink.h"

#include <algorithm>
#include <utility>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace vt {
namespace {

// Word-wrapped from the top-left, no mnemonic processing (a "&" is shown as
// it stands), and not clipped to the control.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;

QColor fromColorRef(unsigned long ref)
{
    return QColor(int(ref & 0xff), int((ref >> 8) & 0xff), int((ref >> 16) & 0xff));
}

bool isActivationKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CHLink::CHLink(int controlId, const QString &text, QWidget *parent)
    : QWidget(parent), m_controlId(controlId), m_text(text)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CHLink::setText(const QString &text)
{
    m_text = text;
    m_hover = false;
    updateGeometry();
    update();
}

void CHLink::SetLinkProperties(unsigned long linkColour, unsigned long hotColour, unsigned int style)
{
    m_linkColour = fromColorRef(linkColour);
    m_hotColour = fromColorRef(hotColour);
    m_style = style;
    update();
}

QColor CHLink::linkColour() const
{
    return m_linkColour ? *m_linkColour : palette().color(QPalette::Active, QPalette::Highlight);
}

QSize CHLink::sizeHint() const
{
    const QFontMetrics fm(font());
    return fm.size(0, m_text).expandedTo(QSize(1, fm.height()));
}

int CHLink::heightForWidth(int width) const
{
    const QFontMetrics fm(font());
    return std::max(fm.boundingRect(QRect(0, 0, width, 1 << 20), kTextFlags, m_text).height(), fm.height());
}

void CHLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect client = rect();
    const QColor textColour = !isEnabled()              ? palette().color(QPalette::Disabled, QPalette::WindowText)
                              : (m_hover || hasFocus()) ? m_hotColour
                                                        : linkColour();

    p.fillRect(client, palette().color(QPalette::Button));
    p.setFont(font());
    p.setPen(textColour);
    QRect textRect;
    p.drawText(client, kTextFlags, m_text, &textRect);

    if (m_style & NoUnderline)
        return;

    // One rule under every line of the text block, each as wide as the block.
    const int lineHeight = QFontMetrics(font()).height();
    p.setPen(QPen(textColour, 1, Qt::SolidLine));
    for (int y = textRect.top() + lineHeight - 1; lineHeight > 0 && y <= textRect.bottom(); y += lineHeight)
        p.drawLine(textRect.left(), y, textRect.right(), y);

    if (hasFocus() && !textRect.isEmpty()) {
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        p.drawRect(textRect.adjusted(0, 0, -1, -1));
    }
}

bool CHLink::strictlyInside(const QPointF &pos) const
{
    return pos.x() > 0 && pos.x() < width() && pos.y() > 0 && pos.y() < height();
}

void CHLink::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    update();
}

void CHLink::mouseMoveEvent(QMouseEvent *event)
{
    setHover(strictlyInside(event->position()));
}

void CHLink::leaveEvent(QEvent *event)
{
    // The pointer left without a move event inside the control reporting it.
    setHover(false);
    QWidget::leaveEvent(event);
}

void CHLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressed = strictlyInside(event->position());
}

void CHLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasPressed = std::exchange(m_pressed, false);
    if (!wasPressed || !strictlyInside(event->position()))
        return;
    m_hover = false;
    update();
    // Last: a receiver may close the dialog and delete this control.
    emit clicked(m_controlId);
}

void CHLink::keyPressEvent(QKeyEvent *event)
{
    if (!isActivationKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Taken here so that Return on a focused link does not also press the
    // dialog's default button.
    if (!event->isAutoRepeat())
        m_keyArmed = true;
    event->accept();
}

void CHLink::keyReleaseEvent(QKeyEvent *event)
{
    if (!isActivationKey(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key repeats its release; only the real release counts, and only
    // for a key that went down on this control.
    if (event->isAutoRepeat() || !std::exchange(m_keyArmed, false))
        return;
    emit clicked(m_controlId);
}

void CHLink::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void CHLink::focusOutEvent(QFocusEvent *event)
{
    m_keyArmed = false;
    update();
    QWidget::focusOutEvent(event);
}

void CHLink::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        updateGeometry();
        update();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

} // namespace vt
