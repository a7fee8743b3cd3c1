#include "numerics/histogram_text.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefo {
namespace {

// The data lines of a written spectrum: everything after the 44 dashes of the header.
std::string DataLines(const std::string& text)
{
    const std::string dashes(44, '-');
    const auto at = text.find(dashes + "\n");
    return at == std::string::npos ? std::string("no header") : text.substr(at + 45);
}

TEST(WriteSpectrum2D, CellsAsWordsScaledOrTruncated)
{
    test::TempDir dir;
    struct Case {
        const char* name;
        std::vector<double> values;   // 3 x 2 cells, (x, y) at x + 3 y
        bool scale;
        std::string data;
    };
    const Case cases[] = {
        {"truncated", {0.0, 1.9, -4.0, 2.5, 70000.0, 0.4}, false, "(1 0) 1\n(0 1) 2\n(1 1) 65535\n(-1 -1) -1\n"},
        // 0.9999 x smallest positive -> 0 ... largest -> 32767: the smallest cell itself truncates to 0.
        {"scaled", {0.0, 1.0, -4.0, 2.0, 11.0, 0.0}, true, "(0 1) 3276\n(1 1) 32767\n(-1 -1) -1\n"},
        {"scaled, nothing positive", {0.0, -1.0, 0.0, 0.0, -3.0, 0.0}, true, "(-1 -1) -1\n"},
    };
    for (const Case& c : cases) {
        const auto path = dir / "grid 01.spa";
        ASSERT_EQ(WriteSpectrum2D(path.string(), 0, c.values.data(), 3, 2, -1.0, 1.0, c.scale), kSpectrumWritten)
            << c.name;
        const std::string text = test::ReadFile(path);
        EXPECT_EQ(text.rfind("\"grid\" (3 2)\n*** ", 0), 0u) << c.name << ": " << text;
        EXPECT_NE(text.find("\n 1\n2 word\n(\"Param1\" \"Param2\")\n"), std::string::npos) << c.name;
        EXPECT_EQ(DataLines(text), c.data) << c.name;
    }
}

TEST(WriteSpectrum2D, RefusesOtherKindsAndUnwritableFolders)
{
    test::TempDir dir;
    const double values[4] = {1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(WriteSpectrum2D((dir / "a.spa").string(), 4, values, 2, 2, 0.0, 1.0, false), kSpectrumWrongKind);
    EXPECT_EQ(WriteSpectrum2D((dir / "no" / "a.spa").string(), 0, values, 2, 2, 0.0, 1.0, false),
              kSpectrumNotWritten);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.spa"));
}

} // namespace
} // namespace zefo
