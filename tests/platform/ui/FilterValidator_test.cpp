#include "platform/ui/FilterValidator.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(FilterValidator, AdmitsExactlyTheCharactersOfItsSet)
{
    struct Row { const char* set; const char* text; bool admitted; } rows[] = {
        {"0-9.eE+ -", "1.5e-3", true},
        {"0-9.eE+ -", " +2E+10 ", true},
        {"0-9.eE+ -", "1,5", false},               // no decimal comma
        {"0-9.eE+ -", "1.5x", false},
        {"0-9.eE+ -", "", true},
        {"0-9.", "12 ", false},                    // no blank in this set
        {"0-9.+-", "-+3", true},                   // a '-' at the end is itself
        {"0-9*.-", "*-.", true},
        {"0-9*.-", "1e5", false},                  // not a number cell: its set only
        {"(-} ", "Abc {x}", true},                 // every character from '(' to '}'
        {"(-} ", "a~", false},
        {"(-} ", "'", false},                      // just below '('
        {"A-Za-z ", "Be 9", false},
        {"0-9.eE+ -", "\xc2\xb5", false},           // "µ", outside the set
        // A '-' between characters of two kinds, or falling, is itself: these sets say what they hold.
        {"0-9.eE+- ", "-1.5e+3 ", true},
        {"0-9.eE- ", " 2E-3", true},
        {" 0-9.+- ", "- 0.5", true},
        {"0-9.-eE", "-2e-3", true},
        {"0-9.-eE", "A", false},                   // not every character from '.' to 'e'
        {"0-9.+-Ee ", "/", false},                 // nor from '+' to 'E'
        // A number cell takes every character of a number, whatever its set leaves out.
        {"0-9. ", "-1e5", true},
        {"0-9", "-2.5E+3", true},
        {"0-9-", "1e5", true},
        {" 0-9.", "1,5", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.set << "\" on \"" << row.text << '"');
        FilterValidator validator(row.set);
        QString text = QString::fromUtf8(row.text);
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos) == QValidator::Acceptable, row.admitted);
    }
}

// A number cell's set says what its value is: without '-' 0 or more, without '.' whole, and without '.' and
// an exponent letter whole and read in digits. Other sets make no number cell.
TEST(FilterValidator, ANumberCellsSetSaysWhatItsValueIs)
{
    struct Row { const char* set; bool numberCell; NumberCellRule rule; } rows[] = {
        {"0-9.eE+ -", true, {true, false, false}},
        {"0-9.", true, {false, false, false}},
        {" 0-9.+-", true, {true, false, false}},
        {"0-9.eE+- ", true, {true, false, false}},
        {"0-9", true, {false, true, true}},
        {"0-9+-", true, {true, true, true}},
        {"0-9eE+", true, {false, true, false}},
        {"0-9*.", false, {}},
        {"1-9", false, {}},                        // not all the digits
        {"(-} ", false, {}},
        {"A-Za-z ", false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        const FilterValidator validator(row.set);
        EXPECT_EQ(validator.isNumberCell(), row.numberCell);
        if (row.numberCell)
            EXPECT_EQ(validator.numberRule(), row.rule);
    }
}
