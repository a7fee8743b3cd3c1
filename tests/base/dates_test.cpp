#include "base/dates.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace zefo;

namespace {

// Days between two dates of the real (Gregorian) calendar, which agrees with the every-4th-year rule
// from 1 March 1900 to 28 February 2100.
int gregorianDaysBetween(const CalendarDate& from, const CalendarDate& to)
{
    using namespace std::chrono;
    const auto days = [](const CalendarDate& d) {
        return sys_days(year_month_day(year(d.year), month(unsigned(d.month)), day(unsigned(d.day))));
    };
    return static_cast<int>((days(to) - days(from)).count());
}

} // namespace

TEST(Dates, DayNumbersCountDaysFromTheStoredOrigin)
{
    const CalendarDate newYear2001{2001, 1, 1};
    EXPECT_EQ(DayNumber(newYear2001), 36891);
    // Differences are real day counts wherever the simplified calendar is the real one.
    const CalendarDate samples[] = {{1901, 3, 1}, {1999, 31, 12}, {2000, 29, 2}, {2000, 1, 3},
                                    {2017, 5, 3}, {2024, 29, 2}, {2099, 31, 12}, {2100, 28, 2}};
    for (const CalendarDate& d : samples) {
        SCOPED_TRACE(DateToText(d));
        EXPECT_EQ(DayNumber(d) - DayNumber(newYear2001), gregorianDaysBetween(newYear2001, d));
    }
}

TEST(Dates, EveryDayRoundTripsThroughItsDayNumber)
{
    CalendarDate expected{1901, 1, 1};
    const int first = DayNumber(expected);
    for (int n = first; n < first + 300 * 366; ++n) {
        const CalendarDate d = DateFromDayNumber(n);
        ASSERT_EQ(d, expected) << "day number " << n;
        ASSERT_EQ(DayNumber(d), n);
        // The next calendar day, by the month lengths.
        if (++expected.day > MonthLength(expected.month, expected.year)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

TEST(Dates, EveryFourthYearIsALeapYear)
{
    EXPECT_EQ(MonthLength(2, 2100), 29);   // a century year counts too
    EXPECT_EQ(MonthLength(2, 2024), 29);
    EXPECT_EQ(MonthLength(2, 2023), 28);
    EXPECT_EQ(MonthLength(13, 2023), 0);
    CalendarDate d{2100, 28, 2};
    DateAddDays(d, 1, false);
    EXPECT_EQ(d, (CalendarDate{2100, 29, 2}));
    EXPECT_EQ(DateFromDayNumber(DayNumber(d) + 1), (CalendarDate{2100, 1, 3}));
}

TEST(Dates, AddingDaysCountsFromTomorrowAtTheEarliest)
{
    const CalendarDate today{2023, 31, 12};
    struct Row { const char* what; CalendarDate date; int days; bool fromToday; CalendarDate expected; } rows[] = {
        {"today plus 0 from today is tomorrow", today, 0, true, {2024, 1, 1}},
        {"a past date counts from tomorrow", {2001, 1, 1}, 30, true, {2024, 31, 1}},
        {"a later date counts from itself", {2030, 10, 1}, 5, true, {2030, 15, 1}},
        {"without the flag from the date", {2001, 1, 1}, 30, false, {2001, 31, 1}},
        {"back over a leap day", {2024, 1, 3}, -1, false, {2024, 29, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalendarDate d = row.date;
        DateAddDays(d, row.days, row.fromToday, today);
        EXPECT_EQ(d, row.expected);
    }
    // With the clock: tomorrow (the day may turn between the two readings).
    const CalendarDate before = Today();
    CalendarDate d = before;
    DateAddDays(d, 0, true);
    const int n = DayNumber(d);
    EXPECT_TRUE(n == DayNumber(before) + 1 || n == DayNumber(Today()) + 1);
}

TEST(Dates, TextsInBothForms)
{
    EXPECT_EQ(ParseDate("05-03-2017"), (CalendarDate{2017, 5, 3}));
    EXPECT_EQ(DateToText({2017, 5, 3}), "05-03-2017");
    EXPECT_EQ(DateToText(ParseDate("01-01-2001")), "01-01-2001");
    struct Row { const char* text; const char* named; } rows[] = {
        {"05-03-2017", "05-MAR-2017"},
        {"31-12-1999", "31-DEC-1999"},
        {"01-01-2001", "01-JAN-2001"},
        // Not a date: whatever the numbers give, but never a name from outside the twelve ("???", its marks
        // escaped so that they make no trigraph).
        {"01-13-2000", "01-\?\?\?-2000"},
        {"", "00-\?\?\?-0000"},
        {"7", "07-\?\?\?-0000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DateToTextMonthName(row.text), row.named);
    }
}
