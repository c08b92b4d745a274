#pragma once

#include <QDialog>
#include <vector>

#include "output/findoccasions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class Clock;
class Registry;
struct ConfigState;

// "Find Occasions" (dialog 242): modeless, made once and shown again; Close
// only hides it. The search is the Qt-free findOccasions; this class gathers
// the options, shows progress (Close stops a running search) and lists the
// results, which sort by a column's text without regard to case.
//
// A double-click on a one-time, annual or recurring result whose record is
// still where it was found emits editOccasionRequested with the result; the
// program connects it to the occasion editors and calls searchAgain() after
// an edit was saved. A result whose record changed or went since says so; an
// event's row says events cannot be viewed; the "No occasions were found."
// row does nothing.
class CFindDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdText = 1013,
        IdWholeWord = 1327,
        IdMatchCase = 1328,
        IdFirstYear = 1087,
        IdLastYear = 1329,
        IdBirthday = 1065,
        IdAnniversary = 1069,
        IdSpecial = 1066,
        IdMeeting = 1067,
        IdOthers = 1112,
        IdResults = 1337,
        IdStatus = 1286,
        IdProgress = 1336,
        IdFind = 1,
        IdClose = 2,
    };

    struct Services {
        ConfigState &config;
        const Clock &clock;
        Registry &registry;
    };

    explicit CFindDialog(Services services, QWidget *parent = nullptr);
    ~CFindDialog() override;

    // Shows the dialog centred on `over` (the calendar window, when open),
    // with the year lists and category names as they are now.
    void showOver(QWidget *over);

    // The result of each row, in the order shown; empty for the "none" row.
    const FindResult *resultOf(const QTreeWidgetItem *item) const;

public slots:
    // Runs the last search again (after an edit was saved).
    void searchAgain();
    // "&Find".
    void find();

signals:
    // The result to open in its editor: its folder, kind (dated, annual or
    // recurring), year, record offset or recurring id, and what it held.
    void editOccasionRequested(const vt::FindResult &result);

protected:
    void reject() override;

private:
    void buildControls();
    void prepareLists();
    void readOptions();
    FindOptions optionsFromControls() const;
    void showResults(std::vector<FindResult> results);
    void openRow(QTreeWidgetItem *item);

    Services m_services;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QComboBox *m_firstYear = nullptr;
    QComboBox *m_lastYear = nullptr;
    QCheckBox *m_birthday = nullptr;
    QCheckBox *m_anniversary = nullptr;
    QCheckBox *m_special = nullptr;
    QCheckBox *m_meeting = nullptr;
    QCheckBox *m_others = nullptr;
    QTreeWidget *m_results = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_close = nullptr;
    FindOptions m_hiddenOptions; // "Yearly" and "Daily" have no control
    std::vector<FindResult> m_found;
    bool m_searching = false;
    bool m_cancel = false;
    bool m_searched = false;
};

} // namespace vt
