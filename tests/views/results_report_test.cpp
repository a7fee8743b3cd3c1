#include "beamline/line_in_force.h"
#include "transport/transport_in_force.h"
#include "views/results_report.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/s_physline_request.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "views/optics_listings.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace zefo;

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int countOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// A line of target, stripper, one dipole and one material, and a store the tests fill.
struct ReportFixture {
    ScopedSession state;
    ResultsReportHeader header;
    ResultsReportServices services;
    BLOCK_D* dipole = nullptr;
    BLOCK* material = nullptr;

    ReportFixture()
    {
        header.documentName = "/data/run.zpp";
        header.configuration = "two_dipoles.zcn";
        header.optionsFile = "default.zopt";
        header.title = "test run";
        header.now.tm_mday = 3;
        header.now.tm_mon = 4;
        header.now.tm_year = 121;
        header.now.tm_hour = 7;
        header.now.tm_min = 8;
        header.now.tm_sec = 9;
        dipole = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, "D1", line().tail()));
        material = CreateBlock(blockkind::kMaterial, "Det", line().tail());
        options().plotDetectors.tofStart = "T1";
        options().plotDetectors.tofStop = "M1";
        relayout();
    }
    BeamLine& line() { return *state.state().lineSetup.line; }
    Options& options() { return state.state().options; }
    void relayout() { state.state().lineSetup.calcBlock->Recount(line()); }
    // A stored fragment: production rate, total transmission and every block's transmission (fractions).
    Ccalc& add(int Z, int N, int q, double rate, double blockTransmission, double summedRate = 0.0)
    {
        auto entry = std::make_unique<Ccalc>(Z, N);
        entry->SizeValueArray();
        entry->SetAllChargeStates(q);
        entry->SetMechanism(0);
        entry->SetValue(Ccalc::kProductionRate, rate);
        entry->SetValue(Ccalc::kRateAllReactions, summedRate);
        entry->SetValue(Ccalc::kTotalTransmission, blockTransmission);
        entry->SetValue(Ccalc::kEnergyAfterTarget, 100.0);
        entry->SetValue(Ccalc::kEnergyDeviation, 1.5);
        for (BLOCK* b = line().head(); b; b = b->GetNext())
            if (b->GetFirstColumn() >= 0)
                entry->SetValue(b->GetFirstColumn(), blockTransmission);
        Ccalc& stored = *entry;
        CalculatedFragments().fragments.push_back(std::move(entry));
        CalculatedFragments().rateSum += rate;
        return stored;
    }
    std::string report(int mode)
    {
        std::optional<std::string> text =
            MakeCalculationResultsReport(header, options(), line(), CalculatedFragments(), mode, services);
        EXPECT_TRUE(text.has_value());
        return text.value_or("");
    }
};

} // namespace

TEST(ResultsReport, TransmissionCellsAreFiveCharactersBeforeTheirBar)
{
    const struct {
        double percent;
        const char* cell;
    } rows[] = {{100.0, " 100 |"}, {0.0, " 0   |"}, {99.97, "100.0|"}, {12.3456, "12.35|"}, {0.5, "0.500|"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.percent);
        EXPECT_EQ(TransmissionCell(row.percent), row.cell);
    }
}

TEST(ResultsReport, WithoutFragmentsEveryModeEndsAfterTheBlockTable)
{
    ReportFixture f;
    for (int mode : {kReportAll, kReportRates, kReportEnergies}) {
        SCOPED_TRACE(mode);
        const std::string text = f.report(mode);
        EXPECT_TRUE(text.starts_with("                    ZEFO++ calculations     Version 10.1.71\n\n"
                                     "  File : /data/run.zpp \nConfig : two_dipoles.zcn \nOption : default.zopt \n"
                                     "  Date : 3-5-2021    Time :  7:08:09 \n Title : test run \n\n"))
            << text;
        EXPECT_NE(text.find("|     Block        |       Name      |"), std::string::npos);
        EXPECT_NE(text.find("\n          Configuration : DM        Momentum Acceptance dp/p="), std::string::npos);
        EXPECT_TRUE(text.ends_with("\n                    ALMOST : 0       pps\n")) << text;
        EXPECT_EQ(text.find("Transmission and Rate"), std::string::npos);
        EXPECT_EQ(text.find("Table 1."), std::string::npos);
    }
}

TEST(ResultsReport, TheStripperLineIsLeftOutForAStripperWithoutThickness)
{
    ReportFixture f;
    f.line().StripperBlock()->SetThickness(0.0, 1);
    EXPECT_EQ(f.report(kReportRates).find("Stripper   :"), std::string::npos);
    f.line().StripperBlock()->SetThickness(20.0, 1);
    const std::string text = f.report(kReportRates);
    const std::size_t at = text.find("          Stripper   : ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line.substr(40, 16), "20      mg/cm2 (");
    // The thickness text reaches past column 72, so the tilt follows it after one blank.
    EXPECT_TRUE(line.ends_with(" microns)  angle=0.00 deg")) << line;
    // A tilted layer gives its tilt as its dialog takes it, in degrees.
    f.line().StripperBlock()->Material().SetAngle(30.0);
    const std::string tilted = f.report(kReportRates);
    EXPECT_NE(tilted.find(" microns)  angle=30.00 deg\n"), std::string::npos) << tilted;
}

TEST(ResultsReport, ChargeStateRowsOfANucleusCloseWithOneSumRow)
{
    ReportFixture f;
    f.options().option.Display_ChargeState = 1;
    f.options().option.blockChargeOffsets = {0};
    f.add(50, 82, 50, 1.0e3, 1.0, 1.75e3);
    f.add(50, 82, 49, 5.0e2, 0.5, 1.75e3);
    f.add(50, 82, 48, 2.5e2, 0.25, 1.75e3);
    f.add(48, 80, 48, 4.0e1, 1.0, 4.0e1);
    const std::string text = f.report(kReportRates);
    EXPECT_EQ(countOf(text, "-- Sum|"), 2);
    const std::size_t sum = text.find("|132Sn|-- Sum|1.75e+03|--------|--------|");
    ASSERT_NE(sum, std::string::npos) << text;
    // The sum follows the last of the three rows and comes before the next nucleus.
    EXPECT_LT(text.find("|132Sn| 48|FA|2.50e+02|"), sum);
    EXPECT_GT(text.find("|128Cd| 48|FA|"), sum);
    EXPECT_NE(text.find("|128Cd|-- Sum|4.00e+01|"), std::string::npos);
    EXPECT_NE(text.find("| A Z |Q1 |Re|  Rate  | Total* |   CS   |"), std::string::npos);
    EXPECT_NE(text.find("|     |   |  |  (pps) | Trans% |  (mb)  |"), std::string::npos);

    f.options().option.Display_ChargeState = 0;
    EXPECT_EQ(countOf(f.report(kReportRates), "Sum"), 0);   // fragmentation without charge states
}

TEST(ResultsReport, RowsCarryRatesTransmissionsAndHalfLives)
{
    ReportFixture f;
    f.services.halfLife_s = [](const Celement& nucleus) { return nucleus.GetZ() == 50 ? 39.7 : -777.0; };
    f.add(50, 82, 50, 1234.5, 1.0);
    const std::string text = f.report(kReportRates);
    // Target, stripper, dipole and material: four block columns, all at 100 %.
    EXPECT_NE(text.find("|132Sn|FA|1.23e+03|1.00e+02|0.00e+00| 100 | 100 | 100 | 100 |3.97e+01|\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n                    ALMOST : 1.2e+03 pps"), std::string::npos);
}

TEST(ResultsReport, UserNamesArePrintedAsTextAndCutAtTheirColumns)
{
    ReportFixture f;
    const std::string longName(300, 'x');
    f.dipole->SetName("50%", true);
    f.material->SetName("%s%n", true);
    BLOCK* third = CreateBlock(blockkind::kMaterial, longName.c_str(), f.line().tail());
    static_cast<BLOCK_Compound*>(third)->SetThickness(100.0, 0);
    static_cast<BLOCK_Compound*>(f.material)->SetThickness(50.0, 0);
    f.relayout();
    f.header.title = "%n%n%s";
    f.add(50, 82, 50, 10.0, 1.0);
    f.services.physLine = [](s_physline_request& request) {
        request.tof = 123.456;
        request.energy = 99.5;
        request.energyLoss = 12.0;
    };
    const std::string text = f.report(kReportAll);
    EXPECT_NE(text.find(" Title : %n%n%s \n"), std::string::npos);
    // Block table: every line keeps the template's 91 characters; the long name runs from column 21 until
    // the material's formula overwrites it at column 39.
    int blockLines = 0;
    for (const std::string& line : linesOf(text)) {
        if (line.starts_with("| Dipole") || line.starts_with("| Material")) {
            ++blockLines;
            EXPECT_EQ(line.size(), 91u) << line;
            EXPECT_TRUE(line.ends_with("|")) << line;
        }
    }
    EXPECT_EQ(blockLines, 3);
    EXPECT_NE(text.find("| Dipole           | 50%             | Brho="), std::string::npos) << text;
    EXPECT_NE(text.find("| Material         | %s%n            | Si"), std::string::npos) << text;
    EXPECT_NE(text.find("| Material         | " + std::string(18, 'x') + "Si"), std::string::npos);
    // Rate table: names cut to five characters; table 2 centres them in 13, table 3 in 14.
    EXPECT_NE(text.find("|50%  |%s%n |xxxxx|  T 1/2 |"), std::string::npos) << text;
    EXPECT_NE(text.find("|     50%     |    %s%n     |xxxxxxxxxxxx |"), std::string::npos) << text;
    EXPECT_NE(text.find("|     %s%n     |xxxxxxxxxxxxx |"), std::string::npos) << text;
    EXPECT_NE(text.find("     Start of TOF = Target         Stop of TOF = %s%n\n"), std::string::npos);
}

TEST(ResultsReport, EnergyTablesAskTheLineCalculationPerFragmentAndBlock)
{
    ReportFixture f;
    static_cast<BLOCK_Compound*>(f.material)->SetThickness(50.0, 0);
    f.options().plotDetectors.AcquisitionStart = 1;
    f.add(50, 82, 50, 10.0, 1.0);
    std::vector<const BLOCK*> energyBlocks;
    int losses = 0;
    f.services.physLine = [&](s_physline_request& request) {
        EXPECT_DOUBLE_EQ(request.E, 100.0);
        EXPECT_DOUBLE_EQ(request.dE, 1.5);
        if (request.tofStart) {
            request.tof = 250.0;
            request.dTOF = 0.25;
            request.tofHF = 12.5;
        }
        if (request.energyBlock) {
            energyBlocks.push_back(request.energyBlock);
            request.energy = 98.765;
            request.energySpread = 0.1234;
        }
        if (request.dEDetector) {
            ++losses;
            request.energyLoss = 1234.5;
            request.energySpread = 0.0;
            request.energyLossSpread = 7.25;
        }
    };
    const std::string text = f.report(kReportEnergies);
    EXPECT_EQ(text.find("Transmission and Rate"), std::string::npos);
    EXPECT_NE(text.find("| A Z |Re| TOF HF  |   TOF   |  dTOF   |  Energy | dEnergy |"), std::string::npos) << text;
    EXPECT_NE(text.find("|132Sn|FA|   12.50 |  250.00 |    0.25 |  100.00 |    1.50 |"), std::string::npos) << text;
    ASSERT_EQ(energyBlocks.size(), 2u);   // the dipole and the material after the stripper
    EXPECT_EQ(energyBlocks[0], f.dipole);
    EXPECT_NE(text.find("|132Sn|FA|  98.77| 0.12|  98.77| 0.12|"), std::string::npos) << text;
    EXPECT_EQ(losses, 1);
    EXPECT_NE(text.find("|132Sn|FA|1234.50|  7.25|"), std::string::npos) << text;

    f.options().plotDetectors.tofStop = "M9";   // no such block
    const std::string missing = f.report(kReportAll);
    EXPECT_NE(missing.find("Transmission and Rate"), std::string::npos);
    EXPECT_TRUE(missing.ends_with("\n  Start of TOF  or   Stop of TOF  is not defined!!!!")) << missing;
}

TEST(ResultsReport, ProgressCountsRowsAndEscStopsTheReport)
{
    ReportFixture f;
    f.add(50, 82, 50, 10.0, 1.0);
    f.add(49, 82, 49, 10.0, 1.0);
    std::vector<int> percents;
    f.services.progress = [&percents](int percent) { percents.push_back(percent); };
    f.report(kReportAll);
    EXPECT_EQ(percents, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));

    int polls = 0;
    f.services.cancelled = [&polls] { return ++polls == 3; };
    EXPECT_FALSE(MakeCalculationResultsReport(f.header, f.options(), f.line(), CalculatedFragments(), kReportAll,
                                              f.services)
                     .has_value());
    EXPECT_EQ(polls, 3);
}

// The sample document as File > Open reads it, nothing tuned since: every dipole line of the results report
// and of the optics listings (View & Print) gives the field the block's rigidity and radius make. The
// document gives each dipole's "Brho" before its "Radius"; the field was once taken from the rigidity as
// it came in, over the radius a new block starts with.
TEST(ResultsReport, TheSampleAsOpenedPrintsEachDipolesOwnField)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    ASSERT_TRUE(test::ReadSampleDocument(s));
    BeamLine& line = *s.lineSetup.line;
    std::vector<const BLOCK_D*> dipoles;
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            dipoles.push_back(static_cast<const BLOCK_D*>(b));
    ASSERT_EQ(dipoles.size(), 2u);
    ASSERT_NE(dipoles[0]->GetRadius(), dipoles[1]->GetRadius()) << "the sample's dipoles differ in radius";

    ResultsReportHeader header;
    const std::optional<std::string> report =
        MakeCalculationResultsReport(header, s.options, line, CalculatedFragments(s.calculation), kReportAll, {});
    ASSERT_TRUE(report.has_value());
    std::size_t n = 0;
    for (const std::string& text : linesOf(*report)) {
        const std::size_t at = text.find("Brho=");
        if (at == std::string::npos)
            continue;
        ASSERT_LT(n, dipoles.size()) << text;
        double brho_Tm = 0.0, field_T = 0.0;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "Brho=%lf Tm   (B=%lf T)", &brho_Tm, &field_T), 2) << text;
        EXPECT_NEAR(field_T, brho_Tm / dipoles[n]->GetRadius(), 1e-4) << text;   // printed with 4 decimals
        ++n;
    }
    EXPECT_EQ(n, dipoles.size());

    n = 0;
    for (const std::string& text : FirstOrderMatrixListing(line, "sample.zpp")) {
        const std::size_t at = text.find("Brho = ");
        if (at == std::string::npos)
            continue;
        ASSERT_LT(n, dipoles.size()) << text;
        double brho_Tm = 0.0, field_kG = 0.0, radius_m = 0.0;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "Brho = %lf Tm;   B0 = %lf kG;   R = %lf m", &brho_Tm, &field_kG,
                              &radius_m),
                  3)
            << text;
        EXPECT_NEAR(field_kG, 10.0 * brho_Tm / radius_m, 2e-3) << text;   // kG with 3 decimals, R with 3
        ++n;
    }
    EXPECT_EQ(n, dipoles.size());
}
