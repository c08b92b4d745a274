/*
 * Builds the modal About box and makes sure a second request raises the open one instead of adding
 * another. The constructor reads the product links from the registry once and copies them into the
 * button handlers. The same version line serves the title label and the rolling credits.
 * connectAboutBox ties the frame's request signal to ShowAbout, which hands each new box back to
 * the frame before its event loop starts.
 */
#include "shell/aboutdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "notify/qt/mainframe.h"
#include "platform/qt/qtstrings.h"
#include "platform/version.h"
#include "shell/creditsscroller.h"
#include "shell/helptopics.h"
#include "shell/helpwindow.h"
#include "widgets/trayicons.h"

namespace vt {
namespace {

// Control ids become object names as decimal text, so IdWebSite is found as "1219".
QString idName(int id)
{
    return QString::number(id);
}

// The parent owns the button, so callers need not delete it. Auto-raise and the hand cursor make
// it look like a link.
QToolButton *flatButton(int id, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(idName(id));
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Two entries are CreditsScroller's marker constants, not text. The constructor passes the version
// line and a picture along with this list, so keep both markers when editing the lines.
QStringList CAboutDlg::creditLines()
{
    // 41 lines; the blank lines give the roll its rhythm.
    return {
        QString::fromLatin1(CreditsScroller::kVersionMarker),
        QString(),
        QStringLiteral("Made by Marrowind"),
        QString(),
        QString(),
        QStringLiteral("Design and programming"),
        QStringLiteral("The Marrowind calendar team"),
        QString(),
        QStringLiteral("Calendar rules and holidays"),
        QStringLiteral("The Marrowind calendar team"),
        QString(),
        QStringLiteral("Translations of month and day names"),
        QStringLiteral("French, Dutch, Spanish, Norwegian,"),
        QStringLiteral("Swedish and Portuguese friends"),
        QStringLiteral("of the calendar"),
        QString(),
        QStringLiteral("Testing"),
        QStringLiteral("Everyone who reported a missed"),
        QStringLiteral("birthday or a double reminder"),
        QString(),
        QString(),
        QString::fromLatin1(CreditsScroller::kPictureMarker),
        QString(),
        QString(),
        QStringLiteral("Built with"),
        QStringLiteral("Qt, SQLite and libcanberra"),
        QString(),
        QStringLiteral("Special thanks"),
        QStringLiteral("To the users who keep"),
        QStringLiteral("their occasions with us"),
        QString(),
        QString(),
        QStringLiteral("Never forget a birthday,"),
        QStringLiteral("an anniversary or a meeting again."),
        QString(),
        QString(),
        QStringLiteral("Thank you for using"),
        QStringLiteral("Vantorel Calendar"),
        QString(),
        QString(),
        QString(),
    };
}

CAboutDlg::CAboutDlg(Registry &registry, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    // ShowAbout recognises an open box by this exact title, including the trailing space of
    // kTitle. Changing the title here alone would let a second box open.
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(true);
    const QString versionLine = QStringLiteral("Vantorel Calendar %1").arg(QString::fromLatin1(kVersionText));
    const ProductLinks links = readProductLinks(registry);

    auto *title = new QLabel(versionLine, this);
    title->setObjectName(idName(IdTitle));
    // The size is scaled from the label's own font, so it follows the desktop setting: 10 points
    // become 13.
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    auto *maker = new QLabel(QStringLiteral("Marrowind"), this);
    maker->setObjectName(idName(IdMaker));

    auto *web = flatButton(IdWebSite, QStringLiteral("Web Site"), this);
    web->setToolTip(fromCp1252(links.webSite));
    auto *email = flatButton(IdEmail, QStringLiteral("Email"), this);
    email->setToolTip(fromCp1252(links.supportEmail));
    // The address is captured by value because `links` is gone once the constructor returns, long
    // before a click. The email button does the same with a mailto address.
    connect(web, &QToolButton::clicked, this,
            [url = fromCp1252(links.webSite)] { QDesktopServices::openUrl(QUrl(url)); });
    connect(email, &QToolButton::clicked, this,
            [url = fromCp1252(supportMailto(links.supportEmail))] { QDesktopServices::openUrl(QUrl(url)); });

    auto *versionInfo = new QPushButton(QStringLiteral("&Version Info."), this);
    versionInfo->setObjectName(idName(IdVersionInfo));
    // The help function is free-standing, so these handlers need nothing from the dialog; it is
    // given only as the context that ends the connection.
    connect(versionInfo, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpTopic::VersionInfo); });
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(idName(IdHelp));
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpTopic::AboutHelp); });
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(idName(IdOk));
    ok->setDefault(true);

    auto *group = new QGroupBox(this);
    group->setObjectName(idName(IdCredits));
    // Owned by the group box through Qt's parent chain; m_credits is just a pointer to it and must
    // not be deleted.
    m_credits = new CreditsScroller(creditLines(), versionLine, trayIconImage(TrayIconId::Plain, 48), group);
    m_credits->setMinimumSize(220, 110);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_credits);
    // The roll is stopped before accept() ends the modal loop.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_credits->stop();
        accept();
    });

    auto *left = new QVBoxLayout;
    left->addWidget(title);
    left->addWidget(maker);
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(web);
    linkRow->addWidget(email);
    linkRow->addStretch();
    left->addLayout(linkRow);
    // The stretch factor gives spare height to the credits, while the title and link rows keep
    // their natural size.
    left->addWidget(group, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(ok);
    right->addWidget(versionInfo);
    right->addWidget(help);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

// When a visible box is found, `opened` is not called, because that box was announced when it was
// made.
void ShowAbout(Registry &registry, const std::function<void(QWidget *)> &opened)
{
    const QString title = QString::fromLatin1(CAboutDlg::kTitle);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, so a box that has been closed but not yet destroyed does
        // not block a new one.
        if (w->isVisible() && w->windowTitle() == title) {
            w->raise();
            w->activateWindow();
            return;
        }
    }
    // The box lives on the stack and exec() blocks until it closes. The pointer given to `opened`
    // is therefore valid only until this function returns, and a receiver must not delete it.
    CAboutDlg dlg(registry);
    if (opened)
        opened(&dlg);
    dlg.exec();
}

void connectAboutBox(CMainFrame &frame, Registry &registry)
{
    // The frame is also the context object, so the connection ends with it and the captured frame
    // reference is not used afterwards. The registry is held by reference too and must outlive the
    // frame.
    QObject::connect(&frame, &CMainFrame::aboutRequested, &frame, [&frame, &registry] {
        ShowAbout(registry, [&frame](QWidget *about) { frame.registerOpenWindow(about, OpenWindowKind::Viewer); });
    });
}

} // namespace vt
