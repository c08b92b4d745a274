#pragma once

#include <QWidget>
#include <vector>

#include "pages/todolist.h"
#include "widgets/printjob.h"

class QComboBox;
class QPagedPaintDevice;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

struct ConfigState;

// The To-do page of the calendar window (dialog 280, "To-do List"): one row
// per task with its priority mark ("!") and a check box, and the last row,
// "Click here to add a new task", to type a new one over. The list is read
// from todo.vdb each time the page is shown and written back each time it is
// hidden or goes, without the ticked tasks, to the file it was read from
// (so switching users while the page is open never writes one user's tasks
// into another's file), and only when it was read or did not exist.
class CTodoListDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId { IdList = 1415, IdPriority = 1417 };

    explicit CTodoListDlg(ConfigState &config, QWidget *parent = nullptr);
    ~CTodoListDlg() override;

    QTreeWidget *list() const { return m_list; }
    QComboBox *priorityBox() const { return m_priority; }
    // The placeholder row is known by this, never by its text.
    static bool isPlaceholder(const QTreeWidgetItem *item);
    QTreeWidgetItem *placeholder() const;
    // The tasks as they would be saved now (ticked ones left out).
    std::vector<TodoTask> tasksToSave() const;

    // Reads the list again / writes it back (showing and hiding do this).
    void load();
    void save();
    // A click on the "!" cell of a row: the priority box over it.
    void choosePriority(QTreeWidgetItem *item);
    // A header click: the column again reverses, another sorts ascending.
    void sortByColumn(int column);
    // Prints the task texts as listed, one per line (not the placeholder).
    PrintResult print(QPagedPaintDevice &device) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *addTaskRow(const TodoTask &task);
    void addPlaceholder();
    void setPriority(QTreeWidgetItem *item, int priority);
    void itemChanged(QTreeWidgetItem *item, int column);
    void removeSelected();

    ConfigState &m_config;
    QTreeWidget *m_list = nullptr;
    QComboBox *m_priority = nullptr;
    QTreeWidgetItem *m_priorityRow = nullptr;
    TodoLoad m_loaded;
    bool m_shown = false;
    int m_sortColumn = -1;
    bool m_ascending = true;
    bool m_changing = false;
};

inline constexpr const char *kTodoPlaceholderText = "Click here to add a new task";

} // namespace vt
