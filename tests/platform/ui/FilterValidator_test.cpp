#include "platform/ui/FilterValidator.h"

#include <gtest/gtest.h>

using namespace zefo;

// A cell that is no number cell takes exactly the characters of its set; so does a number cell made to
// take only its set. Any other number cell keeps every character typed: OK judges the text.
TEST(FilterValidator, AdmitsTheCharactersOfItsSetOrKeepsATypedNumber)
{
    constexpr NumberTyping kKept = NumberTyping::KeepAsTyped, kSet = NumberTyping::OnlyTheSet;
    struct Row { const char* set; NumberTyping typing; const char* text; bool admitted; } rows[] = {
        {"0-9.eE+ -", kSet, "1.5e-3", true},
        {"0-9.eE+ -", kSet, " +2E+10 ", true},
        {"0-9.eE+ -", kSet, "1,5", false},         // no decimal comma
        {"0-9.eE+ -", kSet, "1.5x", false},
        {"0-9.eE+ -", kSet, "", true},
        {"0-9.", kSet, "12 ", false},              // no blank in this set
        {"0-9.+-", kSet, "-+3", true},             // a '-' at the end is itself
        {"0-9*.-", kKept, "*-.", true},
        {"0-9*.-", kKept, "1e5", false},           // not a number cell: its set only
        {"(-} ", kKept, "Abc {x}", true},          // every character from '(' to '}'
        {"(-} ", kKept, "a~", false},
        {"(-} ", kKept, "'", false},               // just below '('
        {"A-Za-z ", kKept, "Be 9", false},
        {"0-9.eE+ -", kSet, "\xc2\xb5", false},    // "µ", outside the set
        // A '-' between characters of two kinds, or falling, is itself: these sets say what they hold.
        {"0-9.eE+- ", kSet, "-1.5e+3 ", true},
        {"0-9.eE- ", kSet, " 2E-3", true},
        {" 0-9.+- ", kSet, "- 0.5", true},
        {"0-9.-eE", kSet, "-2e-3", true},
        {"0-9.-eE", kSet, "A", false},             // not every character from '.' to 'e'
        {"0-9.+-Ee ", kSet, "/", false},           // nor from '+' to 'E'
        // The calculators' cells that take no sign or exponent.
        {"0-9. ", kSet, "-1e5", false},
        {"0-9. ", kSet, "12.5 ", true},
        // A number cell keeps what is typed, whatever its set leaves out: signs, exponents, a decimal
        // comma, letters.
        {"0-9. ", kKept, "-1e5", true},
        {"0-9", kKept, "-2.5E+3", true},
        {"0-9-", kKept, "1e5", true},
        {" 0-9.", kKept, "1,5", true},
        {"0-9.eE+ -", kKept, "12 mm", true},
        {"0-9.eE+ -", kKept, "\xc2\xb5", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.set << "\" on \"" << row.text << '"'
                                        << (row.typing == kSet ? " (its set only)" : ""));
        FilterValidator validator(row.set, nullptr, row.typing);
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
        if (row.numberCell) {
            EXPECT_EQ(validator.numberRule(), row.rule);
        }
    }
}
