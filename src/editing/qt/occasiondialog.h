#pragma once

#include <QDialog>
#include <vector>

#include "editing/occasionform.h"
#include "editing/qt/editingcontext.h"
#include "editing/qt/occasioncontrols.h"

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

// The "Add Occasion" / "Edit Occasion" dialog (146). Make the form with one
// of OccasionForm's constructions and hand it over:
//   - a new occasion of a day:
//       COccasionDialog::forNew(ctx, year, month, day)
//   - an existing record of a folder (Find, the viewer), by its offset in
//     the year's, annual or monthly pair, or by its stored content:
//       COccasionDialog::forRecord(ctx, folder, PairKind::Annual, offset, year)
//       COccasionDialog::forContent(ctx, folder, PairKind::Year, date, message, category, year)
//       COccasionDialog::forMonthly(ctx, folder, packedDate, message, category, year)
// exec() shows a loading failure first (the dialog then adds instead). On
// "&Save" the occasion is on disk, the Last* fields are remembered and the
// reload message is posted; saveResult() says which day to repaint.
class COccasionDialog : public QDialog, public OccasionControlIds {
    Q_OBJECT
public:
    enum ControlId {
        IdDate = 1386,
        IdTime = 1388,
        IdOccur = 1087,
        IdSaveTo = 1396,
        IdSaveToLabel = 1397,
        IdSave = 1,
        IdCancel = 2,
    };
    static constexpr int kResourceId = 146;

    COccasionDialog(const EditingContext &context, OccasionForm form, QWidget *parent = nullptr);

    static COccasionDialog *forNew(const EditingContext &ctx, int year, int month, int day, QWidget *parent = nullptr);
    static COccasionDialog *forRecord(const EditingContext &ctx, int folder, PairKind kind, std::int64_t offset,
                                      int year, QWidget *parent = nullptr);
    static COccasionDialog *forContent(const EditingContext &ctx, int folder, PairKind kind, const DateValue &date,
                                       const std::string &message, char category, int year, QWidget *parent = nullptr);
    static COccasionDialog *forMonthly(const EditingContext &ctx, int folder, TimeStamp32 packedDate,
                                       const std::string &message, char category, int year, QWidget *parent = nullptr);

    const OccasionForm &form() const { return m_form; }
    const OccasionSaveResult &saveResult() const { return m_saved; }
    // The controls' values now.
    OccasionInput input() const;

    int exec() override;

private:
    void build();
    void fill();
    void categoryChosen();
    void occurChanged();
    void updateEnabling();
    void fillCustomList(int folderIndex, char select);
    void updateMessageColour();
    void yearsLeft();
    void save();
    void focusField(OccasionField field);

    const EditingContext &m_ctx;
    OccasionForm m_form;
    OccasionSaveResult m_saved;
    std::string m_previousYears;
    QLabel *m_dateLabel = nullptr;
    QDateEdit *m_date = nullptr;
    QCheckBox *m_timeOn = nullptr;
    QTimeEdit *m_time = nullptr;
    QComboBox *m_occur = nullptr;
    QLabel *m_saveToLabel = nullptr;
    QComboBox *m_saveTo = nullptr;
    OccasionControls m_common; // message, category, notify
    QPushButton *m_save = nullptr;
};

} // namespace vt
