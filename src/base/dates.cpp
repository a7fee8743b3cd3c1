/*
 * Turns dates into day numbers and back, so that adding days is plain integer addition:
 * DateAddDays goes through DayNumber, adds, and returns through DateFromDayNumber. Both directions
 * use the same offset 693500 and the same count of leap days, (year - 1901) / 4, so a change to
 * one needs the same change to the other. Date text is read by position, not by searching for the
 * hyphens.
 */
#include "base/dates.h"

#include "base/number_text.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace zefo {

namespace {
constexpr std::array<int, 12> kMonthLength = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<const char*, 12> kMonthName = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isLeapYear(int year) { return year % 4 == 0; }

// The leading number of text from position at (atol rules); 0 when the text is shorter.
int numberAt(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    // The copy ends in a null character, which a string_view does not promise. In "05-03-2017"
    // position 3 gives "03-2017", and so 3.
    const std::string part(text.substr(at));
    return static_cast<int>(ParseLeadingLong(part.c_str()));
}
} // namespace

int MonthLength(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kMonthLength[month - 1];
}

int DayNumber(const CalendarDate& date)
{
    int daysBefore = 0;
    // The cap at 13 keeps the index inside the table: a month above 12 counts all twelve months,
    // one below 1 counts none.
    for (int m = 1; m < std::min(date.month, 13); ++m)
        daysBefore += kMonthLength[m - 1];
    if (date.month > 2 && isLeapYear(date.year))
        ++daysBefore;
    // Division truncates towards zero, as the day numbers of the stored dates were made.
    return daysBefore + 365 * date.year + (date.year - 1901) / 4 + date.day - 693500;
}

CalendarDate DateFromDayNumber(int dayNumber)
{
    CalendarDate date;
    // n / 365.25, truncated: the years since 1900.
    date.year = static_cast<int>(dayNumber * 0.0027378507871321013) + 1900;
    int rest = dayNumber - (365 * date.year - 693500) - (date.year - 1901) / 4;
    int month = 1;
    // Day number 36950 leaves a rest of 60 in 2001; minus 31 for January and 28 for February that
    // is 1 March. A rest equal to the month's length stays in that month as its last day.
    while (month < 12 && MonthLength(month, date.year) < rest) {
        rest -= MonthLength(month, date.year);
        ++month;
    }
    date.month = month;
    date.day = rest;
    return date;
}

CalendarDate ParseDate(std::string_view text)
{
    CalendarDate date;
    date.day = numberAt(text, 0);
    date.month = numberAt(text, 3);
    date.year = numberAt(text, 6);
    return date;
}

std::string DateToText(const CalendarDate& date)
{
    return StringPrintf("%02d-%02d-%04d", date.day, date.month, date.year);
}

CalendarDate Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CalendarDate date;
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    return date;
}

void DateAddDays(CalendarDate& date, int days, bool fromToday) { DateAddDays(date, days, fromToday, Today()); }

void DateAddDays(CalendarDate& date, int days, bool fromToday, const CalendarDate& today)
{
    int n = DayNumber(date);
    // With date at 36891, today at 36900 and 7 days to add, counting starts at 36901 and ends at
    // 36908, 18 January 2001.
    if (fromToday)
        n = std::max(n, DayNumber(today) + 1);
    date = DateFromDayNumber(n + days);
}

std::string DateToTextMonthName(std::string_view dateText)
{
    const CalendarDate date = ParseDate(dateText);
    // A text that is no date may carry any month number; it must not index past the names.
    const char* name = date.month >= 1 && date.month <= 12 ? kMonthName[date.month - 1] : "???";
    return StringPrintf("%02d-%3s-%04d", date.day, name, date.year);
}

} // namespace zefo
