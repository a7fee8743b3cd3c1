#include "session/ChartFonts.h"

#include "platform/RecordingCanvas.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

// Text and font height of every text the canvas drew.
std::vector<std::pair<std::string, int>> TextsOf(const RecordingCanvas& dc)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto& item : dc.items())
        if (item.op == RecordingCanvas::Op::Text)
            out.emplace_back(item.text, item.state.font.height);
    return out;
}

} // namespace

// The chart's nuclide symbols take the session's pair of chart fonts: bold Arial of 10 and 8 points at
// 96 pixels per inch until the user changes them.
TEST(ChartFonts, NuclideSymbolsUseTheSessionsPair)
{
    ScopedSession state;
    RecordingCanvas dc;
    DrawNuclideSymbol(dc, 0, 0, "12C");
    using Texts = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(TextsOf(dc), (Texts{{"12", -11}, {"C", -13}}));

    GetChartFonts().normal.height = -20;
    GetChartFonts().small.height = -15;
    RecordingCanvas changed;
    DrawNuclideSymbol(changed, 0, 0, "12C");
    EXPECT_EQ(TextsOf(changed), (Texts{{"12", -15}, {"C", -20}}));
}
