/*
 * Builds the wallpaper picker's widgets in a caller's box, opens the chosen picture or a link's
 * page through SettingsServices, and asks for a picture file. makeWallpaperControls fills a
 * WallpaperControls with all but the links; addWallpaperLinks later adds those to the same struct
 * and wires their clicks to a slot of the window, which hands the link's id back to
 * openWallpaperLink. Showing a newly chosen path in the field is left to the window.
 */
#include "settings/qt/wallpapercontrols.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "hyperlink/qorhlink.h"
#include "hyperlink/windowclassregistry.h"
#include "platform/messagebox.h"
#include "settings/configrecord.h"
#include "settings/extendedoptions.h"
#include "settings/pathfield.h"
#include "settings/qt/pagecontrols.h"
#include "settings/qt/settingsservices.h"

namespace vt {
namespace {

// The links come from the hyperlink control library by their class name;
// binding the library is what registers the class.
QWidget *makeWallpaperLink(QWidget *box, int id, const QString &text)
{
    QorHLink();
    QWidget *link = WindowClassRegistry::instance().create(QString::fromLatin1(kHyperlinkClassName), box, id, text);
    if (!link)
        return nullptr;
    link->setObjectName(controlName(id));
    link->setAccessibleName(text);
    return link;
}

} // namespace

WallpaperControls makeWallpaperControls(QWidget *box, int listId, const SettingsServices &services)
{
    WallpaperControls c;
    c.list = makeCombo(box, listId, QObject::tr("Select a background picture to use as the wallpaper:"));
    // Rows follow the order of kWallpapers, so reordering that table reorders the list.
    for (const WallpaperChoice &choice : kWallpapers)
        c.list->addItem(QString::fromLatin1(choice.caption));
    c.path = makeEdit(box, IdWallpaperPathEdit, QObject::tr("Wallpaper file"), 255);
    // Read-only keeps typed text out, so a path reaches this field only from code.
    c.path->setReadOnly(true);
    c.file = makeButton(box, IdWallpaperFileButton, QString(), QObject::tr("Choose a wallpaper file"));
    c.view = makeButton(box, IdWallpaperView, QObject::tr("View"));

    // The handler copies this pointer because `c` is a local that is gone by the time of a click.
    // With `box` as context, the connection ends when the box is destroyed.
    QLineEdit *path = c.path;
    QObject::connect(c.view, &QPushButton::clicked, box, [&services, path] {
        if (!path->text().isEmpty())
            openTarget(services, path->text());
    });
    return c;
}

void addWallpaperLinks(WallpaperControls &controls, QWidget *box, QObject *linkReceiver, const char *linkSlot)
{
    controls.artistLink = makeWallpaperLink(box, IdWallpaperArtistLink, QObject::tr("Go to the artist's web site"));
    controls.moreLink = makeWallpaperLink(box, IdWallpaperMoreLink, QObject::tr("Download more wallpaper"));
    // The control's own signal, by name: this code knows it only as a
    // control.
    for (QWidget *link : {controls.artistLink, controls.moreLink}) {
        // A link that could not be made is skipped. The string-based connect is matched at run
        // time, so a wrong `linkSlot` still compiles and the click then does nothing.
        if (link)
            QObject::connect(link, SIGNAL(clicked(int)), linkReceiver, linkSlot);
    }
}

void openWallpaperLink(const SettingsServices &services, int linkId, int wallpaperIndex)
{
    if (linkId == IdWallpaperArtistLink)
        openTarget(services, QString::fromStdString(artistPageFor(wallpaperIndex)));
    else if (linkId == IdWallpaperMoreLink)
        openTarget(services, QString::fromLatin1(kWallpaperPage));
}

std::optional<QString> askWallpaperFile(QWidget *parent, const QString &current)
{
    const QString file = QFileDialog::getOpenFileName(
        parent, QObject::tr("Open"), current, QObject::tr("JPEG/GIF/BMP Files (*.jpg *.gif *.bmp);;All Files (*.*)"));
    if (file.isEmpty())
        return std::nullopt;
    // Refusal and cancel both return nullopt, so a caller can keep its current picture in either
    // case without telling them apart.
    if (!pathForField(file.toStdString(), ConfigRecord::kPathWidth - 1)) {
        showMessage(kPathRefused);
        return std::nullopt;
    }
    return file;
}

} // namespace vt
