#pragma once

#include <QDialog>
#include <vector>

#include "editing/qt/editingcontext.h"
#include "editing/qt/occasioncontrols.h"
#include "editing/recurringform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace vt {

class ColourSwatch;

// The "Add Recurring Occasion" dialog (1539). To add, pass id 0; to edit
// the recurring occasion with `id` of folder `folderIndex` (0 = the user
// folder, n = the nth shared folder), pass both:
//   CRecurringOccasionDialog dlg(ctx, folderIndex, id, parent);
//   if (dlg.exec() == QDialog::Accepted) ... dlg.saveResult().savedId
// A record that cannot be found is reported when exec() starts and the
// dialog adds a new occasion instead. "&Save" writes recur.vdb of the folder
// the record came from (a new one goes to "Save to"), stores the background
// colour under the id the save returned, remembers the Last* fields and
// posts the reload message; the caller refreshes the calendar.
class CRecurringOccasionDialog : public QDialog, public OccasionControlIds {
    Q_OBJECT
public:
    enum ControlId {
        IdStart = 1426,
        IdEnd = 1427,
        IdTime = 1388,
        IdEvery = 1369,
        IdNthWeekday = 1387,
        IdAnnually = 1435,
        IdEveryCount = 1086,
        IdEveryUnit = 1430,
        IdSaveTo = 1396,
        IdSaveToLabel = 1397,
        IdColour = 1407,
        IdChooseColour = 1207,
        IdSave = 1,
        IdCancel = 2,
    };
    static constexpr int kResourceId = 1539;

    CRecurringOccasionDialog(const EditingContext &context, int folderIndex, std::int32_t id,
                             QWidget *parent = nullptr);

    const RecurringForm &form() const { return m_form; }
    const RecurringSaveResult &saveResult() const { return m_saved; }
    RecurringInput input() const;
    // The swatch's colour, when one was chosen or stored.
    std::optional<std::uint32_t> colour() const { return m_colour; }
    void setColour(std::optional<std::uint32_t> colour);

    int exec() override;

private:
    void build();
    void fill();
    void updateEnabling();
    void ruleChanged();
    void startChanged();
    void fillCustomList(int folderIndex, char select);
    void updateMessageColour();
    void save();

    const EditingContext &m_ctx;
    RecurringForm m_form;
    RecurringSaveResult m_saved;
    std::optional<std::uint32_t> m_colour;
    QDateEdit *m_start = nullptr;
    QCheckBox *m_endOn = nullptr;
    QDateEdit *m_end = nullptr;
    QCheckBox *m_timeOn = nullptr;
    QTimeEdit *m_time = nullptr;
    QButtonGroup *m_rules = nullptr;
    std::vector<QRadioButton *> m_ruleRadios;
    QLineEdit *m_every = nullptr;
    QComboBox *m_everyUnit = nullptr;
    QLabel *m_saveToLabel = nullptr;
    QComboBox *m_saveTo = nullptr;
    OccasionControls m_common; // message, category, notify
    ColourSwatch *m_swatch = nullptr;
    QLabel *m_noColour = nullptr;
    QPushButton *m_chooseColour = nullptr;
};

} // namespace vt
