#pragma once
// Calendar dates for the next-check date of the new-version check: the date text "dd-mm-yyyy", day numbers
// and adding days. The calendar is simplified: every year divisible by 4 is a leap year (2100 too), which
// keeps day numbers and texts of the option files as the program has always written them. Day numbers
// and dates round-trip for the years 1901 on.
#include <string>
#include <string_view>

namespace zefo {

struct CalendarDate {
    int year = 0;
    int day = 0;     // 1..31
    int month = 0;   // 1..12
    bool operator==(const CalendarDate&) const = default;
};

// Days of month 1..12 in the simplified calendar; 0 outside 1..12.
int MonthLength(int month, int year);

// Day number of a date: 36891 for 1 January 2001.
int DayNumber(const CalendarDate& date);

// The date of a day number (the inverse of DayNumber from 1901 on).
CalendarDate DateFromDayNumber(int dayNumber);

// Reads "dd-mm-yyyy": the day from the text's start, the month from its fourth character, the year from
// its seventh, each as far as its number goes (0 where no number stands). Nothing is checked.
CalendarDate ParseDate(std::string_view text);

// "dd-mm-yyyy" ("%02d-%02d-%04d").
std::string DateToText(const CalendarDate& date);

// Today's date in local time.
CalendarDate Today();

// Moves date on by days. With fromToday, the days count from the later of date and tomorrow.
void DateAddDays(CalendarDate& date, int days, bool fromToday);
// The same with today's date given.
void DateAddDays(CalendarDate& date, int days, bool fromToday, const CalendarDate& today);

// "dd-MMM-yyyy" ("05-MAR-2017") of a date text; "???" stands for a month outside 1..12.
std::string DateToTextMonthName(std::string_view dateText);

} // namespace zefo
