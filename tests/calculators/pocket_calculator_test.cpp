// The pocket calculator's engine driven key by key, as its window sends the keys: results and their
// display texts (worked out by hand), the percent rules, the angle units, the error state, the digit
// limit and the sign key.
#include "calculators/pocket_calculator.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// Keys in a sequence: characters stand for themselves, with a few words for the keys that are not
// characters of their own ("x^y" 'X', "sin" 'I', "rad" 'R', "deg" 'D', "exp" 'E', "+/-" '_', "<-"
// backspace, "sqrt" 'Q', "ln" 'N', "lg" 'G', "cos" 'S', "tan" 'T', "asin" 'A', "acos" 'O', "Enter").
int KeyOf(const std::string& word)
{
    static const std::pair<const char*, int> words[] = {
        {"x^y", 'X'}, {"sin", 'I'}, {"cos", 'S'}, {"tan", 'T'}, {"asin", 'A'}, {"acos", 'O'}, {"rad", 'R'},
        {"deg", 'D'}, {"exp", 'E'}, {"+/-", '_'}, {"<-", PocketCalculator::kBackspace}, {"sqrt", 'Q'},
        {"ln", 'N'},  {"lg", 'G'},  {"Enter", PocketCalculator::kEnter}};
    for (const auto& [name, key] : words)
        if (word == name)
            return key;
    return -1;
}

// Runs "2 x^y 10 =": words separated by blanks; a word that is no key name is typed character by
// character.
void Type(PocketCalculator& calc, const std::string& sequence)
{
    std::size_t start = 0;
    while (start < sequence.size()) {
        std::size_t end = sequence.find(' ', start);
        if (end == std::string::npos)
            end = sequence.size();
        const std::string word = sequence.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        if (const int key = KeyOf(word); key >= 0)
            calc.ProcessKey(key);
        else
            for (const char c : word)
                calc.ProcessKey(c);
    }
}

} // namespace

TEST(PocketCalculator, KeySequencesShowTheirResults)
{
    struct Case {
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"", "0"},
        {"2 x^y 10 =", "1024"},
        {"200+10%", "220"},                  // 10 % of 200 added
        {"200-10%", "180"},
        {"50*10%", "5"},                     // 50 x 0.1
        {"50/10%", "500"},
        {"0.1+0.2=", "0.3"},
        {"5-5=", "0.00000000e+00"},          // 0 is below 1e-8: exponent form
        {"1/3=", "0.3333333333333"},         // the value is above its 12-decimal rounding
        {"2/3=", "0.666666666667"},          // the rounding is above the value
        {"30 sin", "0.5"},
        {"60 cos", "0.5"},
        {"45 tan", "1"},
        {"0.5 asin", "30"},
        {"9 sqrt", "3"},
        {"1000 lg", "3"},
        {"1 exp ln", "1"},
        {"123456789*10=", "1.23456789e+09"},
        {"1/1000000000=", "1.00000000e-09"},
        {"3+4*2=", "14"},                    // no precedence: (3 + 4) x 2
        {"3+4 Enter", "7"},
        {"8*", "8"},                         // the operand stays shown
        {"12 <-", "1"},
        {"1 <-", "0"},
        {"1.5.2", "1.52"},                   // a second point is ignored
        {".5", "0.5"},
        {"30 sin 5", "0.55"},                // a function's result is the entry that digits extend
        {"5 + +/-", "-5"},
        {"5 + +/- 3", "3"},                  // the next digit starts a new positive number
        {"5 +/- +/-", "5"},
        {"2 +/- *3=", "-6"},
        {"0.5 +/- exp", "0.606530659713"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PocketCalculator calc;
        Type(calc, c.keys);
        EXPECT_EQ(calc.Display(), c.shown);
    }
}

TEST(PocketCalculator, AngleKeysWorkInTheUnitInForce)
{
    struct Case {
        PocketCalculator::AngleUnit unit;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {PocketCalculator::kDegrees, "180 rad", "3.14159265359"},
        {PocketCalculator::kDegrees, "180 deg", "180"},
        {PocketCalculator::kRadians, "180 rad", "180"},
        {PocketCalculator::kRadians, "1 deg", "57.2957795130823"},
        {PocketCalculator::kRadians, "1 asin", "1.570796326795"},
        {PocketCalculator::kRadians, "0 cos", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PocketCalculator calc;
        calc.SetAngleUnit(c.unit);
        Type(calc, c.keys);
        EXPECT_EQ(calc.Display(), c.shown);
    }
}

TEST(PocketCalculator, ErrorsBlockEveryKeyButClear)
{
    const char* errors[] = {"7/0=", "0 x^y 2=", "2 +/- x^y 2=", "0 ln", "0 lg", "4 +/- sqrt", "2 asin",
                            "2 +/- acos", "1000 exp"};   // the last: not a finite number
    for (const char* keys : errors) {
        SCOPED_TRACE(keys);
        PocketCalculator calc;
        Type(calc, keys);
        EXPECT_EQ(calc.Display(), "Error");
        EXPECT_EQ(calc.state(), PocketCalculator::kError);
        Type(calc, "5 + sin +/- . <-");
        EXPECT_EQ(calc.Display(), "Error");
        Type(calc, "c");   // lower case reaches the same key
        EXPECT_EQ(calc.Display(), "0");
        EXPECT_EQ(calc.state(), PocketCalculator::kReady);
        Type(calc, "2+2=");
        EXPECT_EQ(calc.Display(), "4");
    }
}

TEST(PocketCalculator, EntryKeepsAtMostTwentyTwoCharacters)
{
    PocketCalculator calc;
    Type(calc, "1234567890123456789012");
    EXPECT_EQ(calc.Display(), "1234567890123456789012");
    Type(calc, "3");
    EXPECT_EQ(calc.Display(), "1234567890123456789012");
    Type(calc, "+1=");
    EXPECT_EQ(calc.Display(), "1.23456789e+21");
}

TEST(PocketCalculator, EscapeAsksToCloseAndClearKeepsTheAccumulator)
{
    PocketCalculator calc;
    Type(calc, "7/0=");
    EXPECT_TRUE(calc.ProcessKey(PocketCalculator::kEscape));   // even in the error state
    PocketCalculator second;
    Type(second, "6*");
    Type(second, "C");
    EXPECT_EQ(second.Display(), "0");
    EXPECT_EQ(second.pendingOperator(), '=');
    EXPECT_EQ(second.accumulator(), 6.0);
    EXPECT_FALSE(second.ProcessKey('5'));
}

TEST(PocketCalculator, FormatCalcNumberTidiesAndSplitsTheSign)
{
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {1024.0000000000002, "1024"},      // a last digit after five zeros goes
        {-0.25, "-0.25"},
        {1e8, "100000000"},
        {1.5e8, "1.50000000e+08"},
        {-2e-9, "-2.00000000e-09"},
        {0.1000004, "0.1"},                // a digit after five zeros is dropped too
        {0.100004, "0.100004"},            // after four it stays
        {12.50001, "12.50001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        PocketCalculator calc;
        calc.FormatCalcNumber(c.value);
        EXPECT_EQ(calc.Display(), c.shown);
    }
}
