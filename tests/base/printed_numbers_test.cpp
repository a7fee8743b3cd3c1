#include "base/printed_numbers.h"

#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace zefo;

TEST(PrintReadable, RoundsUnlessTheRoundedNumberWouldNotReadBack)
{
    struct Row { const char* format; double value; const char* printed; };
    const Row rows[] = {
        {"%-10.5g", 1.5, "1.5       "},
        {"%8.4g", 1212.6, "    1213"},
        {"%.5g", -0.02, "-0.02"},
        {"%-10.5g", 1.7976e308, "1.7976e+308"},
        {"%-10.5g", DBL_MAX, "1.7976931348623157e+308"},
        {"%8.4g", -DBL_MAX, "-1.7976931348623157e+308"},
        {"%8.4g", 1.7955e308, "1.796e+308"},   // rounds up, still below the largest double
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.printed);
        const std::string text = PrintReadable(row.format, row.value);
        EXPECT_EQ(text, row.printed);
        EXPECT_TRUE(std::isfinite(ParseLeadingDouble(text.c_str())));
    }
}
