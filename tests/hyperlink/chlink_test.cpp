/*
 * Drives the hyperlink control with simulated mouse and key events and checks its clicked signal,
 * its hover state and the pixels it paints. Apart from the creation test, which goes through the
 * class registry, each test builds its own Dialog and waits for the window to become active before
 * sending input, since keyboard focus depends on that. The mouse and paint tests are table driven:
 * the function ending in _data fills the rows and QTest runs the test once for each. The paint
 * test reads colours back from a grabbed image, so the palette set in Dialog and the colours
 * expected in the rows have to agree.
 */
#include <memory>

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "hyperlink/chlink.h"
#include "hyperlink/qorhlink.h"
#include "hyperlink/windowclassregistry.h"
#include "support/testsupport.h"

using vt::CHLink;

namespace {

// Given to the control at creation and expected back from controlId() and as the first argument of
// clicked.
constexpr int kId = 1443;
const QColor kButtonFace(255, 255, 255);
const QColor kGreyText(128, 128, 128);
const QColor kHighlight(0, 0, 200);
const QColor kButtonText(0, 0, 0);
// Not part of the palette below. The hovered and focused rows that leave the link properties alone
// expect it, so it has to equal the control's own default.
const QColor kHot(255, 0, 0);

// A top-level window holding a line edit and then the link, with a palette
// whose colours the pixel checks can tell apart.
struct Dialog {
    // Owns the two controls through Qt's parent link; edit and link are plain pointers that die
    // with it.
    QWidget window;
    QLineEdit *edit;
    CHLink *link;

    explicit Dialog(const QString &text = QStringLiteral("Go to the artist's web site"))
    {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Button, kButtonFace);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, kGreyText);
        pal.setColor(QPalette::Highlight, kHighlight);
        pal.setColor(QPalette::ButtonText, kButtonText);
        window.setPalette(pal);
        auto *layout = new QVBoxLayout(&window);
        // Created before the link on purpose: Qt's default tab order follows creation, and the Tab
        // test goes from here to the link.
        edit = new QLineEdit(&window);
        link = new CHLink(kId, text, &window);
        // The tests' coordinates rest on this size: (400, 10) is off the control, (299, 59) is its
        // last pixel, and paint() lays out its text in the same 300 by 60.
        link->setFixedSize(300, 60);
        layout->addWidget(edit);
        layout->addWidget(link);
    }

    // False when the window has not become active within Qt's default timeout; callers wrap it in
    // QVERIFY, because the focus checks would mean nothing after that.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Counts exact matches over the full width of row y, which must lie inside the image. Blended
// pixels at the edge of a glyph do not count.
int countPixels(const QImage &img, int y, const QColor &colour)
{
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        n += img.pixelColor(x, y) == colour;
    return n;
}

// Both ends are included, and an empty range (from > to) counts as true.
bool rowIs(const QImage &img, int y, int from, int to, const QColor &colour)
{
    for (int x = from; x <= to; ++x)
        if (img.pixelColor(x, y) != colour)
            return false;
    return true;
}

} // namespace

class ChLinkTest : public QObject {
    Q_OBJECT

    vt::test::TempDataRoot m_root;

private slots:
    void createdByClassName();
    void mouseClick_data();
    void mouseClick();
    void hoverFollowsPointer();
    void tabThenSpaceCommandsOnce();
    void keyRepeatAndStrayReleases();
    void paint_data();
    void paint();
};

void ChLinkTest::createdByClassName()
{
    // Comes before the first lookup: the class name is expected in the registry once this has
    // returned.
    QorHLink();
    auto &classes = vt::WindowClassRegistry::instance();
    QVERIFY(classes.contains(QStringLiteral("QorHyperlink")));

    QWidget parent;
    // Two spellings of one name, since lookup has to ignore case.
    for (const QString &name : {QStringLiteral("QorHyperlink"), QStringLiteral("qorhyperlink")}) {
        QWidget *w = classes.create(name, &parent, kId, QStringLiteral("Download plug-ins"));
        auto *link = qobject_cast<CHLink *>(w);
        QVERIFY2(link, qPrintable(name));
        QCOMPARE(link->parent(), &parent);
        QCOMPARE(link->controlId(), kId);
        QCOMPARE(link->text(), QStringLiteral("Download plug-ins"));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(classes.create(QStringLiteral("NoSuchClass"), &parent, 1, {}), nullptr);
    // The first registration of a name stays.
    QVERIFY(!classes.add(QStringLiteral("QORHYPERLINK"), [](QWidget *, int, const QString &) { return nullptr; }));
    // The refused factory above returns nullptr, so this cast succeeds only if the earlier factory
    // is still the one in use.
    QVERIFY(qobject_cast<CHLink *>(classes.create(QStringLiteral("QorHyperlink"), &parent, 1, {})));
}

void ChLinkTest::mouseClick_data()
{
    QTest::addColumn<bool>("press");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("commands");

    QTest::newRow("inside, inside") << true << QPoint(20, 10) << QPoint(40, 12) << 1;
    QTest::newRow("inside, outside") << true << QPoint(20, 10) << QPoint(400, 10) << 0;
    QTest::newRow("inside, above") << true << QPoint(20, 10) << QPoint(20, -5) << 0;
    // x = 0 still belongs to the widget's rectangle but counts as off the link, for the release
    // here and for the press in the next row.
    QTest::newRow("inside, on the edge") << true << QPoint(20, 10) << QPoint(0, 10) << 0;
    QTest::newRow("on the edge, inside") << true << QPoint(0, 10) << QPoint(20, 10) << 0;
    // pressAt is not used when press is false, so an empty point will do.
    QTest::newRow("release without press") << false << QPoint() << QPoint(20, 10) << 0;
}

void ChLinkTest::mouseClick()
{
    QFETCH(bool, press);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, commands);

    Dialog d;
    QVERIFY(d.showActive());
    QSignalSpy spy(d.link, &CHLink::clicked);
    if (press) {
        QTest::mousePress(d.link, Qt::LeftButton, {}, pressAt);
        // The press alone takes the focus, also in the rows that end without a command.
        QVERIFY(d.link->hasFocus());
        // Lets the control see the pointer travel to the release point, as it would in a real
        // drag.
        QTest::mouseMove(d.link, releaseAt);
    }
    // Sent to the link even when the point is outside it, as Qt does for the widget that took the
    // press.
    QTest::mouseRelease(d.link, Qt::LeftButton, {}, releaseAt);
    QCOMPARE(spy.count(), commands);
    if (commands)
        QCOMPARE(spy.at(0).at(0).toInt(), kId);
}

void ChLinkTest::hoverFollowsPointer()
{
    Dialog d;
    QVERIFY(d.showActive());
    QTest::mouseMove(d.link, QPoint(20, 10));
    QVERIFY(d.link->isHovered());
    QTest::mouseMove(d.link, QPoint(0, 10));
    QVERIFY(!d.link->isHovered());
    QTest::mouseMove(d.link, QPoint(20, 10));
    QVERIFY(d.link->isHovered());
    // A click ends the hover although the pointer is still over the link. The next move goes to x
    // = 21 because a move to the same spot would report nothing.
    QTest::mouseClick(d.link, Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(!d.link->isHovered());
    QTest::mouseMove(d.link, QPoint(21, 10));
    QVERIFY(d.link->isHovered());
    // Changing the text drops the hover as well, without any pointer event.
    d.link->setText(QStringLiteral("other"));
    QVERIFY(!d.link->isHovered());
}

void ChLinkTest::tabThenSpaceCommandsOnce()
{
    Dialog d;
    QVERIFY(d.showActive());
    d.edit->setFocus();
    QVERIFY(d.edit->hasFocus());
    QSignalSpy spy(d.link, &CHLink::clicked);

    QTest::keyClick(d.edit, Qt::Key_Tab);
    QVERIFY(d.link->hasFocus());
    QTest::keyPress(d.link, Qt::Key_Space);
    QCOMPARE(spy.count(), 0); // not on the key going down
    QTest::keyRelease(d.link, Qt::Key_Space);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), kId);

    // Exactly one of these two keys commands: one from Space plus one here makes 2.
    QTest::keyClick(d.link, Qt::Key_Return);
    QTest::keyClick(d.link, Qt::Key_A);
    QCOMPARE(spy.count(), 2);
}

void ChLinkTest::keyRepeatAndStrayReleases()
{
    Dialog d;
    QVERIFY(d.showActive());
    d.link->setFocus();
    QSignalSpy spy(d.link, &CHLink::clicked);

    // A held Space: one press, then repeated release/press pairs, then the release.
    auto send = [&](QEvent::Type type, bool autoRepeat) {
        // Built by hand because the test needs to set the auto-repeat flag on presses and releases
        // separately.
        QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QApplication::sendEvent(d.link, &e);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 5; ++i) {
        // Repeated releases must not count as letting go. The five pairs leave the count at 0, and
        // the one release without the flag brings it to 1.
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    QCOMPARE(spy.count(), 0);
    send(QEvent::KeyRelease, false);
    QCOMPARE(spy.count(), 1);

    // A release whose press went to another control.
    send(QEvent::KeyRelease, false);
    QCOMPARE(spy.count(), 1);
}

void ChLinkTest::paint_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("customColours");
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QColor>("textColour");

    QTest::newRow("normal: highlight colour") << "normal" << false << 0u << kHighlight;
    QTest::newRow("normal: link colour set") << "normal" << true << 0u << QColor(0, 160, 0);
    QTest::newRow("hovered: hot colour") << "hovered" << false << 0u << kHot;
    QTest::newRow("hovered: hot colour set") << "hovered" << true << 0u << QColor(0x12, 0x34, 0x56);
    QTest::newRow("focused: hot colour") << "focused" << false << 0u << kHot;
    QTest::newRow("disabled") << "disabled" << false << 0u << kGreyText;
    // Disabling has to win over a hover that was already there.
    QTest::newRow("hovered, then disabled") << "hovered+disabled" << false << 0u << kGreyText;
    QTest::newRow("no underline") << "normal" << false << vt::CHLink::NoUnderline << kHighlight;
    QTest::newRow("focused, no underline") << "focused" << false << vt::CHLink::NoUnderline << kHot;
}

void ChLinkTest::paint()
{
    QFETCH(QString, state);
    QFETCH(bool, customColours);
    QFETCH(unsigned, style);
    QFETCH(QColor, textColour);

    // Two lines, so the first rule lies inside the text block, clear of the
    // focus rectangle drawn around the block's edge.
    const QString text = QStringLiteral("Go to\nthe artist's web site");
    Dialog d(text);
    QVERIFY(d.showActive());
    // Keeps the focus off the link, since a focused link is drawn in the hot colour and would
    // spoil the normal rows.
    d.edit->setFocus();
    // The colours are numbers with red in the lowest byte: 0x0000A000 is green 160, and 0x00563412
    // is red 0x12, green 0x34, blue 0x56. The style-only branch must pass colours too, so it
    // repeats the defaults: 0x00C80000 is blue 200, equal to kHighlight, and 0x000000FF is kHot.
    if (customColours)
        d.link->SetLinkProperties(0x0000A000, 0x00563412, style);
    else if (style)
        d.link->SetLinkProperties(0x00C80000, 0x000000FF, style);
    if (state.startsWith(QLatin1String("hovered"))) {
        // Two moves: a move to where the pointer already is reports nothing.
        QTest::mouseMove(d.link, QPoint(5, 5));
        QTest::mouseMove(d.link, QPoint(20, 10));
    }
    if (state == QLatin1String("focused"))
        d.link->setFocus();
    // Not an else of the hover step: "hovered+disabled" matches both, in that order.
    if (state.endsWith(QLatin1String("disabled")))
        d.link->setEnabled(false);

    const QImage img = d.link->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QFontMetrics fm(d.link->font());
    const int lh = fm.height();
    // Same width, text and wrapping as the control is expected to use, so block tells where its
    // text must lie.
    const QRect block = fm.boundingRect(QRect(0, 0, 300, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    QVERIFY(block.height() >= 2 * lh);
    QCOMPARE(img.pixelColor(299, 59), kButtonFace);

    // The rules are looked for in the last pixel row of each line: with a line height of 15, rows
    // 14 and 29.
    if (style & vt::CHLink::NoUnderline) {
        // Not compared with 0, as descenders may reach this row; a rule would fill far more than
        // half of it.
        QVERIFY(countPixels(img, lh - 1, textColour) < block.width() / 2);
        QVERIFY(countPixels(img, 2 * lh - 1, textColour) < block.width() / 2);
    } else {
        // Each rule spans the whole block, also under the shorter first line.
        QVERIFY2(rowIs(img, lh - 1, 1, block.right() - 1, textColour), qPrintable(img.pixelColor(5, lh - 1).name()));
        QVERIFY(img.pixelColor(block.right() + 1, lh - 1) != textColour);
        // In a block of just two lines this is the bottom row, which the focus rectangle shares,
        // so half the width is enough.
        QVERIFY(countPixels(img, 2 * lh - 1, textColour) >= block.width() / 2);
    }

    // Column 0 is the rectangle's left side; a single pixel in the button text colour proves it
    // was drawn.
    bool focusRect = false;
    for (int y = 0; y < block.height(); ++y)
        focusRect |= img.pixelColor(0, y) == kButtonText;
    QCOMPARE(focusRect, state == QLatin1String("focused") && !(style & vt::CHLink::NoUnderline));

    // The text itself is drawn in the same colour, never in another state's.
    int textPixels = 0;
    // Stops above the first rule, so that its pixels cannot pass for text.
    for (int y = 0; y < lh - 1; ++y)
        textPixels += countPixels(img, y, textColour);
    QVERIFY(textPixels > 0);
    for (const QColor &other : {kHighlight, kHot, kGreyText, QColor(0, 160, 0)}) {
        if (other == textColour)
            continue;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += countPixels(img, y, other);
        QVERIFY2(n == 0, qPrintable(other.name()));
    }
}

QTEST_MAIN(ChLinkTest)
#include "chlink_test.moc"
