#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "editing/occasionviewer.h"
#include "editing/qt/editingcontext.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vt {

// The occasions viewer (148): the occasions of one day, one at a time, with
// Edit and Delete. A day tile opens it modally for its day of the shown
// year; the tray's today lists keep one open modelessly for today of the
// current year. The year is fixed when the list is filled and every read,
// edit and delete goes to that year's pair.
class COccasionsViewer : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdMessage = 1070,
        IdCategory = 1077,
        IdNotify = 1068,
        IdTime = 1076,
        IdAdvance = 1160,
        IdAnnual = 1231,
        IdEdit = 1053,
        IdDelete = 1073,
        IdPrevious = 1079,
        IdNext = 1078,
        IdClose = 1,
    };
    static constexpr int kResourceId = 148;

    // `fromTile`: opened from a day tile; Delete is then off for today while
    // `todayListsVisible` says a today list is on screen.
    COccasionsViewer(const EditingContext &context, ViewerQuery query, const QString &caption, bool fromTile,
                     std::function<bool()> todayListsVisible = {}, QWidget *parent = nullptr);

    const ViewerQuery &query() const { return m_query; }
    // Reads the day again (the same year); false when it holds nothing.
    bool refill();
    // Today lists: the query moves to today of the current year and is read.
    bool refillFor(const ViewerQuery &query);
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    int current() const { return m_current; }
    void showEntry(int index);
    bool changed() const { return m_changed; }

    // Runs modally, or says "There are currently no events." when the day
    // holds nothing.
    int exec() override;

signals:
    // An edit or a delete changed the occasions of (year, month, day).
    void occasionsChanged(int year, int month, int day);

private:
    void editCurrent();
    void deleteCurrent();
    void showCurrent();
    void clearTexts();

    const EditingContext &m_ctx;
    ViewerQuery m_query;
    bool m_fromTile = false;
    std::function<bool()> m_todayListsVisible;
    std::vector<ViewerEntry> m_entries;
    int m_current = 0;
    bool m_changed = false;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_category = nullptr;
    QLabel *m_notify = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_advance = nullptr;
    QLabel *m_annual = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace vt
