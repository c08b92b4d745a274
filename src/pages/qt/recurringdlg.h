#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "pages/recurringrows.h"
#include "widgets/printjob.h"

class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class Clock;
class Registry;
struct ConfigState;

// The Recurring Events page of the calendar window (dialog 1540, tab
// "Recurring"): every repeating entry of the user folder and the shared
// folders with its frequency, next date and category, the entry's text
// under its row. The list is filled each time the page is shown.
//
// The occasion dialogs belong to the editing windows. The page asks for them
// with signals carrying the folder and the record's identity; whoever opens
// the dialog calls entrySaved() when it ended with OK, so the list is filled
// again and occasionsChanged() is emitted. Delete works here, through the
// store, and emits occasionsChanged() itself.
class CRecurringDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId { IDD = 1540, IdAdd = 1432, IdEdit = 1434, IdDelete = 1433 };

    CRecurringDlg(ConfigState &config, const Clock &clock, Registry &registry, QWidget *parent = nullptr);

    // Fills the list again from the files.
    void refill();
    const std::vector<RecurringRow> &rows() const { return m_rows; }
    QTreeWidget *list() const { return m_list; }
    // The row shown as the selected one, or -1.
    int selectedRow() const;
    void selectRow(int index);
    // Prints the list as shown: the headings, then each row's frequency,
    // next date and category with its occasion's text on the line below.
    PrintResult print(QPagedPaintDevice &device) const;

public slots:
    void add();
    void edit();
    void remove();
    // The dialog asked for by a signal ended with OK: the list is filled
    // again and occasionsChanged() emitted.
    void entrySaved();

signals:
    // "&Add ": a new recurring occasion (dialog 1539) in folder `folder`
    // (LastSaveTo) at `path`.
    void addRecurringRequested(int folder, const std::filesystem::path &path);
    // Edit a recurring occasion (dialog 1539): the record with `id` of the
    // folder's recur.vdb.
    void editRecurringRequested(int folder, const std::filesystem::path &path, std::int32_t id);
    // Edit an annual, monthly-by-day (subKind 2, yearly.vdb) or nth-weekday
    // (subKind 4, monthly.vdb) occasion (dialog 146) at `offset` of the
    // folder's file, shown for `year`.
    void editOccasionRequested(int folder, const std::filesystem::path &path, std::int64_t offset, int subKind,
                               int year);
    // Occasions changed on disk: the main frame is to rescan (1125).
    void occasionsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::vector<RecurringFolder> folders() const;
    // Edit of one row (Edit after its selection check, or a double click).
    void editRow(int index);
    // The column order and widths the person left, kept in the profile
    // (section "Settings", entry "ReportCtrl").
    void restoreColumns();
    void saveColumns();

    ConfigState &m_config;
    const Clock &m_clock;
    Registry &m_registry;
    std::vector<RecurringRow> m_rows;
    std::vector<RecurringFolder> m_folders; // as the list was filled
    QTreeWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    bool m_columnsRestored = false;
};

} // namespace vt
