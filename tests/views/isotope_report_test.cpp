#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/global_state.h"
#include "transport/transport_in_force.h"
#include "views/isotope_report.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_charge_states.h"
#include "nucdata/CSfile.h"
#include "nucdata/nuclide_status_grids.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zefo {
namespace {

// A line of target, stripper and one dipole "D1" (one charge-changing stage) with the installation's
// data, and a store the tests fill.
struct ReportFixture {
    test::InstalledSession state;

    ReportFixture()
    {
        CreateBlock(blockkind::kDipole, "D1", line().tail());
        state.state().lineSetup.calcBlock->Recount(line());
        ResizeChargeStateArrays();
        CalculatedFragments().fragments.clear();
    }
    BeamLine& line() { return *state.state().lineSetup.line; }
    Options& options() { return state.state().options; }
    IsotopeReport::Report build(const Celement& nucleus, int mode)
    {
        return IsotopeReport::Build(nucleus, mode, IsotopeReport::SourcesOf(state.state()));
    }

    // A stored setting: charge state q at the dipole, mechanism, rates and every block at transmission t.
    Ccalc& add(int Z, int N, int q, int mechanism, double rate, double t = 0.5)
    {
        return addTo(state.state(), Z, N, q, mechanism, rate, t);
    }
    // The same in the store of a session, sized by its line.
    static Ccalc& addTo(Session& s, int Z, int N, int q, int mechanism, double rate, double t = 0.5)
    {
        const SessionInForce sizedBy(s);   // the value and charge-state counts follow the line in force
        auto entry = std::make_unique<Ccalc>(Z, N);
        entry->SizeValueArray();
        entry->SizeChargeStates();
        entry->SetAllChargeStates(q);
        entry->SetMechanism(mechanism);
        entry->SetValue(Ccalc::kProductionRate, rate);
        entry->SetValue(Ccalc::kRateThisReaction, rate);
        entry->SetValue(Ccalc::kRateAllReactions, rate);
        entry->SetValue(Ccalc::kTotalTransmission, t);
        for (BLOCK* b = s.lineSetup.line->head(); b; b = b->GetNext())
            if (b->GetFirstColumn() >= 0) entry->SetValue(b->GetFirstColumn(), t);
        Ccalc& stored = *entry;
        CalculatedFragments(s.calculation).fragments.push_back(std::move(entry));
        return stored;
    }
};

using Lines = std::vector<std::string>;

// The first line that starts with `prefix`, or "" when none does.
std::string lineStarting(const Lines& lines, const std::string& prefix)
{
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
    return it == lines.end() ? std::string() : *it;
}

bool hasLine(const Lines& lines, const std::string& prefix) { return !lineStarting(lines, prefix).empty(); }

// The text of a line from a column, trailing blanks dropped.
std::string at(const std::string& line, std::size_t column, std::size_t width = std::string::npos)
{
    if (column >= line.size()) return {};
    std::string text = line.substr(column, width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(IsotopeReportBuild, OneOrSevenSettingsSetTheTemplatesTheTotalsAndTheColumnOrder)
{
    ReportFixture f;
    const Celement tin(50, 82, 50, 0);
    {
        f.add(50, 82, 50, 0, 2500.0);
        const IsotopeReport::Report one = f.build(tin, 0);
        EXPECT_EQ(one.blankLength, 100);   // 99 blanks
        EXPECT_EQ(one.longestLine, 45);    // 44 dashes
        EXPECT_EQ(one.lines[0], std::string(99, ' '));
        EXPECT_TRUE(hasLine(one.lines, std::string(1, '+') + std::string(43, '-')));
        EXPECT_FALSE(hasLine(one.lines, "_All reactions total isotope rate"));
        const std::string total = lineStarting(one.lines, " Total: All reactions");
        ASSERT_FALSE(total.empty());
        EXPECT_EQ(at(total, 35), "2.5e+3");
        // Reaction, ion production rate, total ion transmission, this reaction: the first rows in that order.
        const auto row = [&](const std::string& prefix) {
            return std::find_if(one.lines.begin(), one.lines.end(),
                                [&](const std::string& l) { return l.starts_with(prefix); }) - one.lines.begin();
        };
        EXPECT_LT(row(" Reaction"), row("_Ion Production Rate"));
        EXPECT_LT(row("_Ion Production Rate"), row(" Total ion transmission"));
        EXPECT_LT(row(" Total ion transmission"), row(" Total: this reaction"));
        EXPECT_EQ(at(lineStarting(one.lines, " Reaction"), 35), "ProjFrag");
        EXPECT_EQ(at(lineStarting(one.lines, " Total ion transmission"), 35), "50");
        EXPECT_EQ(at(lineStarting(one.lines, "_D1"), 24, 3), "(%)");
    }
    {
        // Seven settings stored out of order: listed from the highest charge state down.
        for (int q : {46, 50, 44, 48, 47, 49, 45}) f.add(50, 82, q, 0, 1000.0);
        CalculatedFragments().fragments.erase(CalculatedFragments().fragments.begin());
        const IsotopeReport::Report seven = f.build(tin, 0);
        EXPECT_EQ(seven.blankLength, 115);
        EXPECT_EQ(seven.longestLine, 105);
        EXPECT_EQ(seven.lines[0].size(), 114u);
        EXPECT_FALSE(hasLine(seven.lines, " Total: All reactions"));
        const std::string all = lineStarting(seven.lines, "_All reactions total isotope rate");
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(at(all, 35, 10), "1e+3");
        EXPECT_EQ(all.substr(45), "pps");
        const std::string charges = lineStarting(seven.lines, "   Q1(D1)");
        ASSERT_FALSE(charges.empty());
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(charges.substr(static_cast<std::size_t>(35 + 10 * j), 3), std::to_string(50 - j) + " ") << j;
        }
        EXPECT_EQ(seven.settings.size(), 7u);
        EXPECT_EQ(CalculatedFragments().Entry(seven.settings.front()).GetChargeState(0), 50);
    }
}

// The report reads the session it is given, not the one installed: another session's store and
// line (target and stripper only) while the installed one has an empty store and a dipole.
TEST(IsotopeReportBuild, ReadsTheSessionItIsGiven)
{
    ReportFixture f;
    test::OwnSession other;
    Session& o = other.state();
    const Celement tin(50, 82, 50, 0);
    ReportFixture::addTo(o, 50, 82, 50, 3, 2500.0);

    const IsotopeReport::Report installed = f.build(tin, 0);
    EXPECT_TRUE(installed.noSettings);

    const IsotopeReport::Report r = IsotopeReport::Build(tin, 0, IsotopeReport::SourcesOf(o));
    EXPECT_FALSE(r.noSettings);
    ASSERT_EQ(r.settings, (std::vector<int>{0}));
    EXPECT_EQ(at(lineStarting(r.lines, " Total: All reactions"), 35), "2.5e+3");
    EXPECT_EQ(at(lineStarting(r.lines, " Reaction"), 35), "CoulFis");
    EXPECT_FALSE(hasLine(r.lines, "_D1"));
    EXPECT_TRUE(CalculatedFragments().fragments.empty());
}

TEST(IsotopeReportBuild, SettingsOfEqualChargeStatesRunFromTheHighestMechanismAndBeamIsNamed)
{
    ReportFixture f;
    f.add(50, 82, 50, 0, 10.0);
    f.add(50, 82, 50, 3, 20.0);
    f.add(20, 28, 20, 0, 5.0);   // another nucleus: not listed
    const IsotopeReport::Report r = f.build(Celement(50, 82, 50, 0), 0);
    ASSERT_EQ(r.settings, (std::vector<int>{1, 0}));
    const std::string reaction = lineStarting(r.lines, " Reaction");
    EXPECT_EQ(at(reaction, 35, 10), "CoulFis");
    EXPECT_EQ(at(reaction, 45, 10), "ProjFrag");

    // The primary beam (48Ca by default) as the unreacted setting.
    Ccalc& beam = f.add(20, 28, 20, 0, 5.0);
    beam.SetBeamFlag(true);
    CalculatedFragments().fragments.erase(CalculatedFragments().fragments.begin() + 2);
    const IsotopeReport::Report b = f.build(Celement(20, 28, 20, 0), 0);
    EXPECT_EQ(at(lineStarting(b.lines, " Reaction"), 35), "BEAM");
    EXPECT_EQ(at(lineStarting(b.lines, " X-Section in target"), 35), "beam");
}

TEST(IsotopeReportBuild, TheResultTableEndsAtTheFirstFaradayCup)
{
    ReportFixture f;
    CreateBlock(blockkind::kFaradayCup, "FC", f.line().tail());
    CreateBlock(blockkind::kDipole, "D2", f.line().tail());
    f.state.state().lineSetup.calcBlock->Recount(f.line());
    ResizeChargeStateArrays();
    f.add(50, 82, 50, 0, 10.0);
    const IsotopeReport::Report r = f.build(Celement(50, 82, 50, 0), 0);
    const std::string cup = lineStarting(r.lines, "_FC");
    ASSERT_FALSE(cup.empty());
    EXPECT_EQ(at(cup, 3), "");                 // the label alone: no "(%)", no values
    EXPECT_TRUE(hasLine(r.lines, "_D1"));
    EXPECT_FALSE(hasLine(r.lines, "_D2"));    // after the cup nothing but reaction codes
    EXPECT_TRUE(hasLine(r.lines, "+ from Target up to FC"));
}

TEST(IsotopeReportBuild, ModeOneLeavesOutWhatNeedsACalculation)
{
    ReportFixture f;
    f.add(50, 82, 50, 0, 10.0);
    const IsotopeReport::Report full = f.build(Celement(50, 82, 50, 0), 0);
    const IsotopeReport::Report info = f.build(Celement(50, 82, 50, 0), 1);
    for (const char* prefix : {"   Q1(D1)", " Reaction", "_Ion Production Rate", "+ Total transmission includes blocks",
                               "+ from Target up to D1"}) {
        EXPECT_TRUE(hasLine(full.lines, prefix)) << prefix;
        EXPECT_FALSE(hasLine(info.lines, prefix)) << prefix;
    }
    // Both: the title, the database part, the fission Q value and the user cross sections.
    for (const Lines* lines : {&full.lines, &info.lines}) {
        EXPECT_EQ(at((*lines)[1], 0), "   132Sn           Beta- decay (Z=50, N=82)        Tin");
        EXPECT_TRUE(hasLine(*lines, " AME2020 index"));
        EXPECT_TRUE(hasLine(*lines, " Q-reaction is unknown"));   // 48Ca + 9Be cannot leave 132Sn
        EXPECT_TRUE(hasLine(*lines, " No user cross sections were found for this isotope"));
    }
}

TEST(IsotopeReportBuild, FissionQValueOfBeamAndTarget)
{
    ReportFixture f;
    // 48Ca + 9Be -> 20O + 37S. AME2020 mass excesses (MeV): 48Ca -44.224, 9Be 11.348, 20O 3.797, 37S -26.896,
    // so Q = -9.78 MeV.
    const std::string q = lineStarting(f.build(Celement(8, 12, 8, 0), 1).lines, " Q-reaction");
    EXPECT_TRUE(q.starts_with(" Q-reaction (b+t -> f1+f2)  -9.78 MeV   (error=0.")) << q;
    // Under Coulomb fission the beam alone splits: 48Ca -> 20O + 28Mg (ME -15.019): Q = -33.00 MeV.
    f.options().option.Mechanism_Reaction = 3;
    const std::string b = lineStarting(f.build(Celement(8, 12, 8, 0), 1).lines, " Q-reaction");
    EXPECT_TRUE(b.starts_with(" Q-reaction (b -> f1+f2)  -33.00 MeV")) << b;
}

TEST(IsotopeReportBuild, UnboundNucleusWithoutSettingsShowsItsSpecialCase)
{
    ReportFixture f;
    const Celement lithium(3, 7, 3, 0);   // 10Li
    SetIsotopeStatus(lithium, 15);
    f.options().option.Display_ShowUnbound = 0;
    const IsotopeReport::Report r = f.build(lithium, 0);
    EXPECT_TRUE(r.noSettings);
    ASSERT_GE(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[2], "_Transmission of this isotope is 0!");
    EXPECT_EQ(r.lines[3], "_Special case: Unbound isotope!  See \"isotope show options\".");
    EXPECT_EQ(f.build(lithium, 1).lines[2], std::string(99, ' '));
}

TEST(IsotopeReportBuild, SubstituteSettingShowsTheNucleusNotTheWorkingFragment)
{
    ReportFixture f;
    // The working fragment holds another nucleus with rates: the window of 132Sn must not show them.
    auto work = std::make_unique<Ccalc>(20, 28);
    work->SizeValueArray();
    work->SizeChargeStates();
    work->SetAllChargeStates(18);
    work->SetValue(Ccalc::kTotalTransmission, 0.25);
    f.state.state().calculation.workFragment = std::move(work);
    const IsotopeReport::Report r = f.build(Celement(50, 82, 50, 0), 0);
    ASSERT_TRUE(r.substitute);
    EXPECT_EQ(r.substitute->GetZ(), 50);
    EXPECT_EQ(r.lines[2], "_Transmission of this isotope is 0!");
    EXPECT_EQ(at(lineStarting(r.lines, "   Q1(D1)"), 35, 3), "50");
    EXPECT_EQ(at(lineStarting(r.lines, " Total ion transmission"), 35), "0");
    EXPECT_EQ(r.substitute->GetValue(Ccalc::kRateAllReactions), 0.0);
}

TEST(IsotopeReportBuild, DatabaseValuesOfLeadAndCarbon)
{
    ReportFixture f;
    const IsotopeReport::Report lead = f.build(Celement(82, 126, 82, 0), 1);
    EXPECT_TRUE(lead.databaseFound);
    const std::string index = lineStarting(lead.lines, " AME2020 index");   // the database's own edition
    EXPECT_EQ(at(index, 24, 19).substr(at(index, 24, 19).find_first_not_of(' ')), "82126");
    EXPECT_EQ(index.substr(43), "error");
    const std::string excess = lineStarting(lead.lines, " Mass excess, [MeV]");
    ASSERT_FALSE(excess.empty());
    EXPECT_NE(excess.substr(24, 19).find("-21.748519"), std::string::npos) << excess;
    EXPECT_EQ(at(lineStarting(lead.lines, " <Stable> Abundance:"), 24), "52.4%");
    // Every energy row names its unit.
    for (const char* label : {" Binding energy, [MeV]", " Q(beta-), [MeV]", " Q(beta+), [MeV]", " S(2n), [MeV]",
                              " S(2p), [MeV]", " Q(alpha), [MeV]", " S(n), [MeV]", " S(p), [MeV]"})
        EXPECT_TRUE(hasLine(lead.lines, label)) << label;
    EXPECT_FALSE(hasLine(lead.lines, " Branching"));   // stable: one decay mode
    EXPECT_FALSE(hasLine(lead.lines, " Reaction"));

    const IsotopeReport::Report carbon = f.build(Celement(6, 8, 6, 0), 1);
    const std::string halfLife = lineStarting(carbon.lines, " T 1/2");
    ASSERT_FALSE(halfLife.empty());
    EXPECT_EQ(halfLife.substr(24, 4), "5.70");
    EXPECT_EQ(halfLife.substr(28, 4), " ky ");
    EXPECT_EQ(halfLife.substr(43), "0.03");
}

TEST(IsotopeReportBuild, NucleusMissingFromTheDatabaseShowsTheMassModel)
{
    ReportFixture f;
    const IsotopeReport::Report r = f.build(Celement(50, 120, 50, 0), 1);   // 170Sn
    EXPECT_FALSE(r.databaseFound);
    EXPECT_TRUE(hasLine(r.lines, " Information for this isotope is absent in the AME2020 database!"));
    const std::string source = lineStarting(r.lines, " Database(") + lineStarting(r.lines, " LDM #");
    EXPECT_TRUE(source.ends_with(" is used to get masses")) << source;
    for (const char* label : {" ME ", " BE ", " BE/A", " S1n", " S2n", " S1p", " S2p", " Qa ", " BetaM", " BetaP"}) {
        EXPECT_TRUE(hasLine(r.lines, label)) << label;
    }
    // A value and its error: tabs were expanded to the next multiple of ten; the unit ends the line.
    for (const std::string& line : r.lines) {
        EXPECT_EQ(line.find('\t'), std::string::npos);
    }
    const auto trimmed = [](std::string line) { return line.erase(line.find_last_not_of(' ') + 1); };
    EXPECT_TRUE(trimmed(lineStarting(r.lines, " ME ")).ends_with(" MeV")) << lineStarting(r.lines, " ME ");
    EXPECT_TRUE(trimmed(lineStarting(r.lines, " BE/A")).ends_with(" MeV/nucleon")) << lineStarting(r.lines, " BE/A");
}

TEST(IsotopeReportBuild, UserCrossSectionsOfTheNucleus)
{
    ReportFixture f;
    CSfile& file = *f.state.state().nuclear.crossSectionFile;
    file.Clear();
    file.AddOrUpdate(Celement(6, 6, 6, 0), 12.5, 0.5, 0);
    file.AddOrUpdate(Celement(50, 82, 50, 0), 0.0123, 0.001, 3);
    const IsotopeReport::Report r = f.build(Celement(50, 82, 50, 0), 1);
    EXPECT_TRUE(hasLine(r.lines,
                        "+N=1    user cross section : 1.23e-02(1.00e-03)mb for Coulomb fission   "));
    EXPECT_FALSE(hasLine(r.lines, " No user cross sections"));
}

} // namespace
} // namespace zefo
