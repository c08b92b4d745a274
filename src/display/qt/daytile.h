#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "display/printlayout.h"
#include "display/tilecommands.h"
#include "display/tilecontent.h"
#include "widgets/loadedpicture.h"

namespace vt {

class DetachedWork;
class TilePictures;

// What every tile of a page paints with: taken from the configuration at
// each date assignment, so all tiles of a page look alike.
struct TilePaintSettings {
    bool showMessages = true; // text mode; off: the category letters only
    bool showHolidayNames = true;
    bool showHolidayImages = true;
    bool showZodiac = true;
    bool useOccasionColors = true;
    bool makeDaysBold = false;
    bool wallpaperOn = false;      // no background of its own: the wallpaper shows through
    bool preview = false;          // a settings preview: always the window colour behind
    int todayMarker = 1;           // 0 none, 1 highlight, 2 outline only
    QColor textColour = Qt::black; // the month's days; neighbour days are grey
    QColor weekendShade = QColor(0xE0, 0xE0, 0xE0);
    QFont tileFont;
    int language = 0;
};

// One square of the month grid (window class "DAY"). It paints the content
// it is given and reports what the user does to it; it opens no file but
// its custom holiday picture, which it decodes on a worker thread the first
// time it is needed and never while painting. The accessible name is the
// tile's full date and the description lists what it shows, so a screen
// reader hears what a sighted user sees.
class CDayTile : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kClassName = "DAY";

    CDayTile(int id, const TilePictures *pictures, QWidget *parent = nullptr);
    ~CDayTile() override;

    int id() const { return m_content.id ? m_content.id : m_id; }
    const TileContent &content() const { return m_content; }
    void setContent(TileContent content);
    void setPaintSettings(const TilePaintSettings &settings);
    const TilePaintSettings &paintSettings() const { return m_settings; }
    // Empties the lines (the page is hidden), keeping the date.
    void clearLines();

    // The last paint could not show every line whole ("%d msgs").
    bool overflow() const { return m_overflow; }
    // The line under a point of the tile, from the last paint; -1 for none.
    int lineAt(const QPoint &pos) const;

    // The hovered or right-clicked line, -1 for none.
    int selectedLine() const { return m_selected; }
    // A text-mode paint has placed the lines since the content last changed.
    bool linesLaidOut() const { return m_laidOut; }
    // What menu 147 needs from outside the tile (the today lists, which
    // folders may be changed, which commands somebody handles) fills in
    // the state the tile starts.
    using MenuHost = std::function<void(TileMenuState &)>;
    void setMenuHost(MenuHost host) { m_menuHost = std::move(host); }
    TileMenuState menuState() const;
    // Runs a command as its menu entry would; nothing when the entry is
    // greyed or removed now.
    void runCommand(int command);
    // Draws the tile on a printed month page into `paper` (printer pixels):
    // the holiday as the options say (a custom picture is decoded at once),
    // its own colour, the day number, the lines in text mode when the
    // options print occasions, and the frame; fonts grow with the printer's
    // resolution and shrink with the print size. Only a shown tile with a
    // day prints. What the screen shows is left as it was.
    void printTo(QPainter &p, const QRect &paper, const PrintOptions &options, int dpiY);

signals:
    // Return or a double click: the day's occasions are to be added to.
    void activated(int id);
    // A command of menu 147 (also the click, Return, Space, V and F7).
    void commandRequested(const vt::TileCommandRequest &request);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintHoliday(QPainter &p, const QRect &r, bool selected);
    void paintTextLines(QPainter &p, const QRect &r, bool selected);
    void paintLetters(QPainter &p, bool selected);
    bool oneLineChosen() const;
    bool drawnSelected() const;
    int markedLine() const;
    QFont smallFont() const;
    // Pixels on the device per pixel on screen: 1 on screen, more on paper.
    int scaled(int pixels) const { return static_cast<int>(pixels * m_printScale); }
    QColor lineColour(const TileLine &line) const;
    void startPictureLoad();
    // After new content: the last paint's layout is void; the custom
    // picture goes too when `dropPicture`.
    void contentChanged(bool dropPicture);
    void describe();

    int m_id = 0;
    const TilePictures *m_pictures = nullptr;
    TileContent m_content;
    TilePaintSettings m_settings;
    LoadedPicture m_custom;
    bool m_loading = false;
    // Counts picture changes: a load's result is dropped when the tile's
    // picture changed meanwhile.
    int m_loadGeneration = 0;
    std::unique_ptr<DetachedWork> m_work;
    std::vector<QRect> m_lineRects;
    std::vector<bool> m_lineCut; // the line's text did not fit its room
    bool m_overflow = false;
    bool m_laidOut = false;
    int m_selected = -1;
    bool m_menuOpen = false;
    MenuHost m_menuHost;
    double m_printScale = 1.0;
};

} // namespace vt
