#include "rules/names.h"

namespace vt {
namespace {

// Windows-1252 bytes. A hex escape is closed off by splitting the literal,
// since an escape would otherwise swallow the letters that follow it. The
// tables are laid out by hand: clang-format would give each piece of a split
// literal a line of its own.
// clang-format off
constexpr std::string_view kMonths[Language::Count][12] = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"Janvier", "Fevrier", "Mars", "Avril", "Mai", "Juin", "Juillet", "Ao\xFB" "t", "Septembre", "Octobre",
     "Novembre", "D\xE9" "cembre"},
    {"Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus", "September", "Oktober", "November",
     "December"},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre",
     "Diciembre"},
    {"Januar", "Februar", "Mars", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Desember"},
    {"Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September", "Oktober", "November",
     "December"},
    {"Janeiro", "Fevereiro", "Mar\xE7" "o", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro",
     "Novembro", "Dezembro"},
};

constexpr std::string_view kWeekdays[Language::Count][7] = {
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Dimanche", " Lundi", " Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},
    {"Zondag", "Maandag", " Dinsdag", "Woensdag", " Donderdag", "   Vrijdag", "Zaterdag"},
    {"Domingo", " Lunes", "Martes", " Mi\xE9" "rcoles", "Jueves", " Viernes", "Sabado"},
    {"S\xF8" "ndag", "Mandag", " Tirsdag", "Onsdag", " Torsdag", "Fredag", "L\xF8" "rdag"},
    {"S\xF6" "ndag", "M\xE5" "ndag", "Tisdag", "Onsdag", " Torsdag", "Fredag", "L\xF6" "rdag"},
    {"Domingo", "Segunda", "Ter\xE7" "a", "Quarta", "Quinta", "Sexta", "S\xE1" "bado"},
};
// clang-format on

int languageIndex(int language)
{
    return language >= 0 && language < Language::Count ? language : Language::English;
}

} // namespace

std::string_view MonthName(int month, int language)
{
    if (month == 13)
        return "Monthly";
    if (month < 1 || month > 12)
        return "January";
    return kMonths[languageIndex(language)][month - 1];
}

std::string_view WeekdayName(int weekday, int language)
{
    if (weekday < 1 || weekday > 7)
        return "Sunday";
    return kWeekdays[languageIndex(language)][weekday - 1];
}

std::string_view trimmedName(std::string_view name)
{
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace vt
