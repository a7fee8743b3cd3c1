#include "views/mc_statistics_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zefo {
namespace {

MCEventCounters Counters(int c0, int c1, int l1)
{
    MCEventCounters counters;
    counters.P[0] = c0;
    counters.P[1] = c1;
    counters.L[1] = l1;
    return counters;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(MCCounterPercentageTest, Kinds)
{
    MCEventCounters counters = Counters(200, 50, 150);
    EXPECT_DOUBLE_EQ(MCCounterPercentage(counters, 1), 25.0);
    counters.P[4] = 80;
    counters.L[4] = 20;
    EXPECT_DOUBLE_EQ(MCCounterPercentage(counters, 4), 75.0);
    counters.L[5] = 5;   // losses without survivors counted
    EXPECT_DOUBLE_EQ(MCCounterPercentage(counters, 5), 100.0);
    counters.P[6] = 3;
    counters.L[6] = 3;
    EXPECT_DOUBLE_EQ(MCCounterPercentage(counters, 6), 0.0);
    EXPECT_DOUBLE_EQ(MCCounterPercentage(counters, 2), 100.0);   // nothing lost
    EXPECT_DOUBLE_EQ(MCCounterPercentage(Counters(0, 0, 4), 1), 0.0);
}

TEST(MonteCarloStatsReportTest, IsotopeRowsShowTransmissionAndErrorOnlyWithStartedEvents)
{
    MonteCarloStatsReport::IsotopeRow row{"132Sn", 50, 200, 50, 82, 1, {50, 48}};
    std::string line = MonteCarloStatsReport::IsotopeLine(3, row);
    EXPECT_EQ(line.substr(0, 3), " #3");
    EXPECT_EQ(line.substr(8, 5), "132Sn");
    EXPECT_EQ(line.substr(15, 2), "50");
    EXPECT_EQ(line.substr(25, 3), "200");
    EXPECT_EQ(line.substr(36, 6), "25.00%");
    EXPECT_EQ(line.substr(44, 4), "(+/-");
    EXPECT_EQ(line.substr(48, 5), "3.5%)");
    EXPECT_EQ(line.substr(57, 2), "50");
    EXPECT_EQ(line.substr(61, 2), "82");
    EXPECT_EQ(line.substr(66, 2), "R1");
    EXPECT_EQ(line.substr(68), "    50+  48+");

    row.passed = 0;
    line = MonteCarloStatsReport::IsotopeLine(0, row);
    EXPECT_EQ(line.substr(36, 3), "0% ");
    EXPECT_EQ(line.substr(48, 6), "0.50%)");

    row.started = 0;
    line = MonteCarloStatsReport::IsotopeLine(0, row);
    EXPECT_EQ(line.substr(25, 1), "0");
    EXPECT_EQ(line.find('%'), std::string::npos);
    EXPECT_EQ(line.find("(+/-"), std::string::npos);
}

TEST(MonteCarloStatsReportTest, PercentTexts)
{
    EXPECT_EQ(MonteCarloStatsReport::TransmissionText(100, false), "100.0%");
    EXPECT_EQ(MonteCarloStatsReport::TransmissionText(0.5, false), "0.5000%");
    EXPECT_EQ(MonteCarloStatsReport::TransmissionText(0, false), "0.0000%");
    EXPECT_EQ(MonteCarloStatsReport::ErrorText(100), "100%");
    EXPECT_EQ(MonteCarloStatsReport::ErrorText(0), "0%");
}

TEST(MonteCarloStatsReportTest, BlocksShowOnlyTheirLossesAndSkipAnEmptyStripper)
{
    MonteCarloStatsReport::Run run;
    run.title = "Monte $Carlo$";
    run.labels = {std::string("a$b"), std::string("second"), std::string("third")};
    run.isotopes = {{"132Sn", 50, 200, 50, 82, 1, {50}}};
    MonteCarloStatsReport::BlockCounters target{"Target", Counters(200, 100, 100), false, true, false, 0};
    target.counters.P[5] = 200;
    target.counters.L[5] = 100;
    MonteCarloStatsReport::BlockCounters stripper{"Stripper", Counters(100, 100, 0), false, true, true, 0};
    MonteCarloStatsReport::BlockCounters quiet{"D1", Counters(100, 100, 0), true, false, false, 0};
    quiet.counters.P[3] = 100;
    run.blocks = {target, stripper, quiet};
    run.gates = {Counters(100, 50, 50)};
    run.gateNumbers = {2};

    const auto lines = MonteCarloStatsReport::Build(run);
    EXPECT_EQ(lines[1], "_-Monte Carlo");
    EXPECT_EQ(lines[3], "  ab");
    EXPECT_EQ(lines[5].substr(0, 4), "__th");
    EXPECT_FALSE(Contains(lines, "Stripper"));
    EXPECT_TRUE(Contains(lines, "  NoReacted"));
    // Target 50 %, gate 50 %: 25 % overall, 50 of 200 expected.
    const auto total = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("_+All", 0) == 0; });
    ASSERT_NE(total, lines.end());
    EXPECT_EQ(total->substr(15, 2), "50");
    EXPECT_EQ(total->substr(36), "25.00%");
    // A block whose checks all pass gets its name line only.
    const auto d1 = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("__D1", 0) == 0; });
    ASSERT_NE(d1, lines.end());
    EXPECT_EQ(d1->substr(30), "100.0%");
    EXPECT_EQ((d1 + 1)->substr(0, 2), "--");
    EXPECT_EQ(*(d1 + 2), "_-Filter-gate 3" + std::string(15, ' ') + "50.00%");
    EXPECT_EQ(d1 + 3, lines.end());
}

} // namespace
} // namespace zefo
