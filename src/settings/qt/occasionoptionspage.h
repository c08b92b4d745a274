#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "settings/occasionoptions.h"
#include "settings/qt/sampletile.h"
#include "settings/qt/settingspage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vt {

class ColourSwatch;
struct SettingsServices;

// "Occasion Options" (dialog 162): the names and colours of the built-in
// categories, what the day tiles show, the tile font, the common holidays,
// the custom categories and holidays, and the removal of a year's or a
// month's occasions, with a sample tile showing the choices at once.
class CMoreOptions : public CSettingsPage {
    Q_OBJECT
public:
    enum ControlId {
        IdShowMessages = 1143,
        IdHolidayNames = 1165,
        IdHolidayImages = 1168,
        IdOccasionColors = 1218,
        IdDaysBold = 1385,
        IdMonthly = 1239,
        IdDaily = 1241,
        IdPrefix = 1245,
        IdTime = 1389,
        IdZodiac = 1439,
        IdFont = 1171,
        IdUseDefaults = 1326,
        IdCommonHolidays = 1266,
        IdSampleTile = 1144,
        IdCategoryList = 1412,
        IdCategoryAdd = 1409,
        IdCategoryEdit = 1410,
        IdCategoryDelete = 1411,
        IdHolidayList = 1175,
        IdHolidayAdd = 1173,
        IdHolidayEdit = 1395,
        IdHolidayDelete = 1174,
        IdRemoveYear = 2016,
        IdRemoveMonth = 1087,
        IdRemove = 1128,
    };
    // Name edit, swatch and colour button of each row (A, B, S, M, O).
    static constexpr std::array<int, 5> kNameIds{1068, 1065, 1066, 1067, 1112};
    static constexpr std::array<int, 5> kSwatchIds{1130, 1124, 1126, 1125, 1127};
    static constexpr std::array<int, 5> kColourButtonIds{1129, 1120, 1122, 1121, 1123};

    explicit CMoreOptions(const SettingsServices &services, QWidget *parent = nullptr);

    void load(const ConfigState &state) override;
    bool check(Problem &problem) const override;
    void apply(ConfigState &state) const override;
    QString helpTopic() const override;

    OccasionOptionsValues values() const;
    // While another user's settings are shown, the buttons that change
    // that user's files at once are off.
    void setPreviewingOtherUser(bool previewing);
    // For the sheet's tests: the sample's current picture.
    const SampleTileData &sampleData() const { return m_sample; }
    void setCommonHolidays(const CommonHolidayFlags &flags) { m_values.holidays = flags; }

private:
    void buildRows(QWidget *box);
    void chooseColour(int row);
    void chooseFont();
    void useDefaults();
    void openCommonHolidays();
    void refreshSample();
    void fillCustomLists();
    void updateButtons();
    void editCategory(bool add);
    void deleteCategory();
    void editHoliday(bool add);
    void deleteHoliday();
    void removeOccasions();

    const SettingsServices &m_services;
    std::filesystem::path m_folder; // the shown user's occasion folder
    int m_language = 0;
    bool m_use24 = false;
    bool m_previewing = false;
    OccasionOptionsValues m_values; // holds what no control shows: the font and the holidays
    SampleTileData m_sample;
    std::array<QLineEdit *, 5> m_names{};
    std::array<ColourSwatch *, 5> m_swatches{};
    QCheckBox *m_messages;
    QCheckBox *m_holidayNames;
    QCheckBox *m_holidayImages;
    QCheckBox *m_colours;
    QCheckBox *m_bold;
    QCheckBox *m_monthly;
    QCheckBox *m_daily;
    QCheckBox *m_prefix;
    QCheckBox *m_time;
    QCheckBox *m_zodiac;
    QPushButton *m_font;
    CSampleTile *m_tile = nullptr;
    QComboBox *m_categories;
    QPushButton *m_categoryAdd;
    QPushButton *m_categoryEdit;
    QPushButton *m_categoryDelete;
    std::vector<std::int64_t> m_categoryOffsets;
    QComboBox *m_holidays;
    QPushButton *m_holidayAdd;
    QPushButton *m_holidayEdit;
    QPushButton *m_holidayDelete;
    std::vector<std::int64_t> m_holidayOffsets;
    QLineEdit *m_removeYear;
    QComboBox *m_removeMonth;
    QPushButton *m_remove;
};

} // namespace vt
