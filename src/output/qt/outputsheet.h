#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

#include "output/storedoptions.h"

class QButtonGroup;

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vt {

class Clock;
class Registry;
struct ConfigState;
struct OutputRequest;

// "Output Occasions" (COutputOccasionSheet): the page "Output Occasions"
// (what and where) and "Columns and Headers" (headings and the ordered
// columns). OK writes the text or HTML file through the Qt-free output core
// and stores the options only when the output was done; a list that fails
// its check, a cancelled file dialog or a file that cannot be written keeps
// the sheet open and stores nothing. "&Printer" prints the same lines as
// the text file, a page after each month with "Page break per month".
class COutputOccasionSheet : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdAllMonths = 1186,
        IdMonths = 1185,
        IdMonthsText = 1188,
        IdAllDays = 1187,
        IdDays = 1189,
        IdDaysText = 1190,
        IdTextFile = 1193,
        IdHtmlFile = 1196,
        IdPrinter = 1247,
        IdBirthday = 1065,
        IdMeetings = 1194,
        IdOthers = 1195,
        IdSpecial = 1066,
        IdAnniversary = 1069,
        IdNotificationsOnly = 1242,
        IdSave = 1288,
        IdView = 1067,
        IdYear = 1059,
        IdHideBorders = 1294,
        IdServer = 1316,
        IdPageBreak = 1317,
        IdBackgroundColor = 1213,
        IdTextColor = 1209,
        IdCurrentDay = 1290,
        IdDisplayYears = 1252,
        IdDisplayMonths = 1253,
        IdDefineColumns = 1254,
        IdAvailable = 1272,
        IdCurrent = 1273,
        IdPreview = 1013,
        IdAdd = 1100,
        IdRemove = 1073,
        IdMoveUp = 1256,
        IdMoveDown = 1257,
    };

    struct Services {
        ConfigState &config;
        const Clock &clock;
        Registry &registry;
        // The save dialog: the chosen path, or empty when cancelled.
        std::function<QString(QWidget *parent, bool html)> askSavePath;
        // Opens a written file with the configured viewer; false when it
        // could not be started.
        std::function<bool(const QString &file, const QString &viewer, const QString &folder)> openFile;
        // The print dialog: the printer chosen, or none when cancelled.
        std::function<std::unique_ptr<QPrinter>(QWidget *parent)> askPrinter;
    };

    explicit COutputOccasionSheet(Services services, QWidget *parent = nullptr);
    ~COutputOccasionSheet() override;

    QTabWidget *tabs() const { return m_tabs; }
    // The options as the controls hold them now.
    OutputOptions optionsFromControls() const;

public slots:
    void accept() override;

signals:
    // Help: the sheet's help topic to show.
    void helpRequested(const QString &topic);

private:
    void buildOutputPage(QWidget *page);
    void buildColumnsPage(QWidget *page);
    void applyOptions(const OutputOptions &o);
    void applyTarget();
    void updateColumnButtons();
    void updatePreview();
    void moveColumn(QListWidget *from, QListWidget *to);
    void swapCurrent(int delta);
    void currentDay();
    void pickColour(std::uint32_t &colour);
    OutputRequest requestFromControls() const;
    // "done" (true) or "stay".
    bool runOutput();
    bool runPrint();
    bool focusList(int failed, const std::string &message);

    Services m_services;
    QTabWidget *m_tabs = nullptr;
    QRadioButton *m_allMonths = nullptr;
    QRadioButton *m_months = nullptr;
    QLineEdit *m_monthsText = nullptr;
    QRadioButton *m_allDays = nullptr;
    QRadioButton *m_days = nullptr;
    QLineEdit *m_daysText = nullptr;
    QRadioButton *m_textFile = nullptr;
    QRadioButton *m_htmlFile = nullptr;
    QRadioButton *m_printer = nullptr;
    QCheckBox *m_birthday = nullptr;
    QCheckBox *m_meetings = nullptr;
    QCheckBox *m_others = nullptr;
    QCheckBox *m_special = nullptr;
    QCheckBox *m_anniversary = nullptr;
    QCheckBox *m_notificationsOnly = nullptr;
    QRadioButton *m_save = nullptr;
    QRadioButton *m_view = nullptr;
    QLineEdit *m_year = nullptr;
    QCheckBox *m_hideBorders = nullptr;
    QCheckBox *m_pageBreak = nullptr;
    QPushButton *m_background = nullptr;
    QPushButton *m_textColour = nullptr;
    QCheckBox *m_displayYears = nullptr;
    QCheckBox *m_displayMonths = nullptr;
    QCheckBox *m_defineColumns = nullptr;
    QListWidget *m_available = nullptr;
    QListWidget *m_current = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    std::uint32_t m_backgroundColour = 0xFFFFFF;
    std::uint32_t m_textColourValue = 0;
};

// The save dialog of the program: text or HTML filters, no overwrite
// question of its own (the sheet asks about the name with its suffix).
QString askOutputSavePath(QWidget *parent, bool html);
// The standard print dialog (no page numbers, no selection).
std::unique_ptr<QPrinter> askOutputPrinter(QWidget *parent);

} // namespace vt
