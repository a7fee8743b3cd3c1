// Two-solenoid system files: a save reads back into a default system as the same system, sections and keys
// are written in their order and formats, missing keys keep (or for the plot options reset) what they
// should, the soft-edge flag survives under either name, damaged values are repaired, and a file that
// cannot be opened or saved changes nothing.
#include "utilities/twinsol_file.h"

#include "base/number_text.h"
#include "beamline/G_twinsol.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "utilities/twinsol_calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>

using namespace zefo;

namespace {

// Files may grow to limit bytes at most while it lives: a longer write fails, also for the superuser, whom
// folder permissions do not stop.
class TwinsolFileSizeLimit {
public:
    // Keeps the old limit and signal handler, then lowers the limit for the whole process. Each
    // file the process writes is affected while the object lives, so it belongs in a narrow scope
    // around the one write that should fail.
    explicit TwinsolFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_kept);
        // Going past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write itself fails with an error the program can handle. This has to
        // be in place before the limit drops.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_kept;
        // Lowering just the soft limit leaves the hard one as it was, so the destructor may raise
        // the soft limit again without privileges.
        tight.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~TwinsolFileSizeLimit()
    {
        // The limit goes back first, so the signal stays ignored for as long as the tight limit is
        // in force.
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would restore the limit and handler a second time, at the end of its own life.
    TwinsolFileSizeLimit(const TwinsolFileSizeLimit&) = delete;
    TwinsolFileSizeLimit& operator=(const TwinsolFileSizeLimit&) = delete;

private:
    rlimit m_kept{};
    void (*m_signal)(int) = nullptr;
};

// The text with the line "key=..." of section removed.
std::string twinsolWithoutKey(std::string text, const std::string& section, const std::string& key)
{
    // The search for the key starts at the section's header, because names such as FirstHalf occur
    // in several sections. It does not stop at the next header, so the key must be present in the
    // section named.
    const std::size_t head = text.find("[" + section + "]");
    // The line break in front ties the match to the start of a line, so a key whose name merely
    // ends in the same letters is not taken.
    const std::size_t at = text.find("\r\n" + key + "=", head);
    // Starting two characters on skips the break just matched; otherwise the search would find
    // that one again and nothing would be erased. The break before the line goes and the one after
    // it stays, so the neighbouring lines remain separate.
    const std::size_t end = text.find("\r\n", at + 2);
    text.erase(at, end - at);
    return text;
}

// Replaces the first occurrence in the whole text, so for a key repeated in each solenoid section
// the first solenoid's line is changed.
std::string twinsolReplaced(std::string text, const std::string& line, const std::string& by)
{
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    // A missing line has already failed the test above; the text then goes back unchanged, as
    // replacing at npos would throw.
    if (at != std::string::npos)
        text.replace(at, line.size(), by);
    return text;
}

// The text from the section's header to the next one.
std::string twinsolSection(const std::string& text, const std::string& section)
{
    const std::size_t head = text.find("[" + section + "]\r\n");
    const std::size_t end = text.find("\r\n[", head + 1);
    // The + 2 keeps the line break that ends the section's last line and leaves out the next
    // header's bracket. The last section has no header after it and runs to the end of the text.
    return text.substr(head, end == std::string::npos ? std::string::npos : end + 2 - head);
}

// The tests write a system to text or to a file in a temporary folder, read it into another system
// and compare the two. A field added to the file format needs a value in setEveryField and a check
// in expectSameSystem, or the round trip will not notice its loss.
class TwinsolFile : public testing::Test {
protected:
    // A system in which every value the file holds differs from the defaults, in the precision it is
    // written with.
    void setEveryField(G_twinsol& s) const
    {
        s.MiddleAbsorber = true;
        s.EdgeCorrection = false;
        s.MaxDistance = 5.25;
        s.Step = 0.0025;
        for (int i = 0; i < 3; ++i) {
            o_solenoid& sol = s.solenoid[static_cast<std::size_t>(i)];
            sol.UseSolenoid = i != 1;
            sol.Direct = i == 2 ? -1 : 1;
            // State 1 takes the current as given and derives the field, state 0 the reverse, so
            // both directions pass through the file.
            sol.state = i == 0 ? 1 : 0;
            // Adding the index gives each solenoid its own values, so sections read into the wrong
            // solenoid show up as differences.
            sol.Current = 45.5 + i;
            sol.BfieldMax = 1.5 + 0.25 * i;
            sol.UseGas = i == 2;
            sol.Bore = 0.125 + 0.01 * i;
            sol.CoilLength = 0.5 + 0.1 * i;
            sol.EffRadius = 0.1875;
            sol.FirstHalf = 0.4 + 0.1 * i;
            sol.SecondHalf = 0.55;
            sol.LengthDraw = 0.75;
            sol.MAconstant = 0.02345;
            sol.electrode.Use = i == 0;
            sol.electrode.Radius_in = 0.03;
            sol.electrode.Radius_out = 0.0875;
            sol.electrode.Voltage_in = -25000.5;
            sol.electrode.Voltage_out = 125.25;
            sol.electrode.El_length = 0.2;
            sol.electrode.Center = -0.05 * i;
        }
        // Charge 30 is below Z = 36, so a reader that filled in a fully stripped ion would be
        // caught.
        s.particle.Assign(Cproj(36, 50, 30, 25.5, 2.5e9, Cproj::kPps));
        s.beamSigmas = BEAM(1.5, 12.25, 2.5, 18.5, 0.125, 0.75);
        s.initialRay = BEAM(3.5, -12.5, 4.25, 8.75, 0.5, -0.25);
        s.absorberPosition = 0.825;
        s.ZmQ = 4;
        s.absorber = Compound(LayerDefaults{}, 6, 2.5, 3);
        // Offsets follow from the lengths of the solenoids in use and must be renewed after the
        // lengths change. With the second solenoid off, the third starts where the first ends, at
        // 0.4 + 0.55 = 0.95 m.
        s.UpdateOffsets();
    }

    // Compares values one by one, so a failure names the field. Lengths and voltages must agree to
    // rounding, since setEveryField chose numbers that their written decimals hold in full.
    void expectSameSystem(const G_twinsol& a, const G_twinsol& b) const
    {
        EXPECT_EQ(a.MiddleAbsorber, b.MiddleAbsorber);
        EXPECT_EQ(a.EdgeCorrection, b.EdgeCorrection);
        EXPECT_DOUBLE_EQ(a.MaxDistance, b.MaxDistance);
        EXPECT_DOUBLE_EQ(a.Step, b.Step);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const o_solenoid& x = a.solenoid[static_cast<std::size_t>(i)];
            const o_solenoid& y = b.solenoid[static_cast<std::size_t>(i)];
            EXPECT_EQ(x.UseSolenoid, y.UseSolenoid);
            EXPECT_EQ(x.Direct, y.Direct);
            EXPECT_EQ(x.state, y.state);
            EXPECT_EQ(x.UseGas, y.UseGas);
            // The derived one of current and field is written to four decimals and derived again.
            EXPECT_NEAR(x.Current, y.Current, 1e-4);
            EXPECT_NEAR(x.BfieldMax, y.BfieldMax, 1e-4);
            // Offset is in this list although the solenoid sections have no such key: it agrees
            // only if the reader works the offsets out again from the lengths.
            for (auto m : {&o_solenoid::Bore, &o_solenoid::CoilLength, &o_solenoid::EffRadius, &o_solenoid::FirstHalf,
                           &o_solenoid::SecondHalf, &o_solenoid::LengthDraw, &o_solenoid::MAconstant,
                           &o_solenoid::Offset})
                EXPECT_DOUBLE_EQ(x.*m, y.*m);
            EXPECT_EQ(x.electrode.Use, y.electrode.Use);
            for (auto m : {&o_electrode::Radius_in, &o_electrode::Radius_out, &o_electrode::Voltage_in,
                           &o_electrode::Voltage_out, &o_electrode::El_length, &o_electrode::Center})
                EXPECT_DOUBLE_EQ(x.electrode.*m, y.electrode.*m);
        }
        EXPECT_EQ(a.particle.GetZ(), b.particle.GetZ());
        EXPECT_EQ(a.particle.GetN(), b.particle.GetN());
        EXPECT_EQ(a.particle.GetQ(), b.particle.GetQ());
        EXPECT_DOUBLE_EQ(a.particle.GetEnergy(), b.particle.GetEnergy());
        // The tolerance is relative, one part in a thousand, because the intensity is of the order
        // of 1e9 and an absolute one would say little.
        EXPECT_NEAR(a.particle.GetIntensity(Cproj::kPps), b.particle.GetIntensity(Cproj::kPps),
                    1e-3 * a.particle.GetIntensity(Cproj::kPps));
        for (int c = 0; c < 6; ++c) {
            EXPECT_DOUBLE_EQ(a.beamSigmas(c, 0), b.beamSigmas(c, 0)) << c;
            EXPECT_DOUBLE_EQ(a.initialRay(c, 0), b.initialRay(c, 0)) << c;
        }
        EXPECT_DOUBLE_EQ(a.absorberPosition, b.absorberPosition);
        EXPECT_EQ(a.ZmQ, b.ZmQ);
        EXPECT_EQ(a.absorber.FormulaText(3), b.absorber.FormulaText(3));
        EXPECT_DOUBLE_EQ(a.absorber.GetThicknessUnit3(), b.absorber.GetThicknessUnit3());
    }

    // Reads the text through a real file. Both into and options are inputs as well as results:
    // what they hold beforehand decides the outcome for keys the text lacks.
    void readText(const std::string& text, G_twinsol& into, TwinsolPlotOptions& options)
    {
        test::WriteFile(dir / "system.twnsl", text);
        EXPECT_TRUE(ReadTwinsolFile(into, options, dir / "system.twnsl"));
    }

    test::InstalledSession state;
    test::TempDir dir;
};

} // namespace

// Reading into a default system makes a key that is skipped on either side visible, because the
// default would then stand where setEveryField put another value.
TEST_F(TwinsolFile, SystemAndPlotOptionsReadBackIntoDefaults)
{
    G_twinsol written{LayerDefaults{}};
    setEveryField(written);
    const TwinsolPlotOptions options{1, 0, 1, 1, 4};
    ASSERT_EQ(WriteTwinsolFile(written, options, dir / "all.twnsl"), 1);

    G_twinsol read{LayerDefaults{}};
    TwinsolPlotOptions readOptions;
    ASSERT_TRUE(ReadTwinsolFile(read, readOptions, dir / "all.twnsl"));
    expectSameSystem(read, written);
    EXPECT_EQ(readOptions, options);   // "ScratchFileData" 1 is kept as it was
    // Its own save is the same file.
    EXPECT_EQ(TwinsolFileText(read, readOptions), test::ReadFile(dir / "all.twnsl"));
}

TEST_F(TwinsolFile, SectionsAndKeysInTheirOrderAndFormats)
{
    G_twinsol s{LayerDefaults{}};
    setEveryField(s);
    const std::string text = TwinsolFileText(s, TwinsolPlotOptions{});
    const char* sections[] = {"[twinsol]",  "[solenoid_1]", "[solenoid_1_electrode]", "[solenoid_2]",
                              "[solenoid_2_electrode]", "[solenoid_3]", "[solenoid_3_electrode]",
                              "[projectile]", "[beam_sigma]", "[beam_ray]", "[plot_options]", "[absorber]"};
    // Holds the position of the header found last. The first header may stand at position 0, hence
    // the + 1 in the comparison: 0 + 1 > 0 passes, while a header found before its predecessor
    // fails.
    std::size_t at = 0;
    for (const char* section : sections) {
        const std::size_t next = text.find(section);
        ASSERT_NE(next, std::string::npos) << section;
        EXPECT_GT(next + 1, at) << section << " is out of order";
        at = next;
    }
    EXPECT_EQ(twinsolSection(text, "twinsol"),
              "[twinsol]\r\nMiddleAbsorber=1\r\nEdgeCorrection=0\r\nMaxDistance=5.250\r\nStep=0.0025\r\n");
    // The first solenoid has state 1, so its field follows from the current; the expected text
    // therefore formats the system's own value instead of spelling out a number.
    EXPECT_EQ(twinsolSection(text, "solenoid_1"),
              "[solenoid_1]\r\nUseSolenoid=1\r\nDirect=1\r\nCurrent=45.5000\r\nBfieldMax=" +
                  StringPrintf("%.4f", s.solenoid[0].BfieldMax) +
                  "\r\nstate=1\r\nUseGas=0\r\nBore=0.1250\r\nCoilLength=0.5000\r\nEffRadius=0.1875\r\n"
                  "FirstHalf=0.4000\r\nSecondHalf=0.5500\r\nLengthDraw=0.750\r\nMAconstant=0.02345\r\n");
    // Section numbers start at 1, so this is index 2: its electrode is off and its centre is -0.05
    // * 2 = -0.1.
    EXPECT_EQ(twinsolSection(text, "solenoid_3_electrode"),
              "[solenoid_3_electrode]\r\nUse=0\r\nRadius_in=0.0300\r\nRadius_out=0.0875\r\n"
              "Voltage_in=-25000.5000\r\nVoltage_out=125.2500\r\nEl_length=0.2000\r\nCenter=-0.1000\r\n");
    EXPECT_EQ(twinsolSection(text, "projectile"),
              "[projectile]\r\nZ=36\r\nN=50\r\nQ=30\r\nEnergy=25.5000\r\nIntensity=2.5e+09\r\n");
    EXPECT_EQ(twinsolSection(text, "beam_ray"),
              "[beam_ray]\r\nX=3.5000\r\nT=-12.5000\r\nY=4.2500\r\nP=8.7500\r\nL=0.5000\r\nD=-0.2500\r\n");
    EXPECT_EQ(twinsolSection(text, "plot_options"),
              "[plot_options]\r\nTransportBeamSigma=0\r\nTransportBeamRay=1\r\nRayTrace=1\r\nScratchFileData=0\r\n"
              "ComboSelectPos=0\r\n");
    // Calling rfind with position 0 tests for a prefix; what follows "detector=" is left open
    // here.
    EXPECT_EQ(twinsolSection(text, "absorber").rfind("[absorber]\r\nDistance=0.8250\r\nZmQ=4\r\ndetector=", 0), 0u)
        << twinsolSection(text, "absorber");
}

TEST_F(TwinsolFile, MissingKeysKeepThePresentValuesToSixDigits)
{
    G_twinsol s{LayerDefaults{}};
    setEveryField(s);
    const std::string text = TwinsolFileText(s, TwinsolPlotOptions{});
    // A present value with more digits than "%g" prints.
    G_twinsol into{LayerDefaults{}};
    // Six significant digits, not six decimals, survive: 0.123456789 becomes 0.123457, 7.123456789
    // becomes 7.12346 and 0.00123456789 becomes 0.00123457.
    into.solenoid[0].FirstHalf = 0.123456789;
    into.MaxDistance = 7.123456789;
    into.Step = 0.00123456789;
    test::WriteFile(dir / "gaps.twnsl",
                    twinsolWithoutKey(twinsolWithoutKey(twinsolWithoutKey(text, "solenoid_1", "FirstHalf"),
                                                        "twinsol", "MaxDistance"),
                                      "twinsol", "Step"));
    TwinsolPlotOptions options;
    ASSERT_TRUE(ReadTwinsolFile(into, options, dir / "gaps.twnsl"));
    EXPECT_DOUBLE_EQ(into.solenoid[0].FirstHalf, 0.123457);
    EXPECT_DOUBLE_EQ(into.MaxDistance, 7.12346);
    EXPECT_DOUBLE_EQ(into.Step, 0.00123457);
    EXPECT_DOUBLE_EQ(into.solenoid[0].SecondHalf, 0.55);   // a key that is there is read
}

TEST_F(TwinsolFile, PlotOptionsWithoutTheirSectionAreTheFixedOnes)
{
    G_twinsol s{LayerDefaults{}};
    std::string text = TwinsolFileText(s, TwinsolPlotOptions{1, 0, 0, 1, 5});
    const std::string section = twinsolSection(text, "plot_options");
    text.erase(text.find(section), section.size());
    TwinsolPlotOptions options{1, 0, 0, 1, 5};
    G_twinsol into{LayerDefaults{}};
    readText(text, into, options);
    // Options have no "keep the present value" rule: 1, 0, 0, 1, 5 went in and the fixed set comes
    // out. The inner parentheses are needed because the macro would otherwise split the braces at
    // their commas.
    EXPECT_EQ(options, (TwinsolPlotOptions{0, 1, 1, 0, 0}));
}

TEST_F(TwinsolFile, SoftEdgeFlagUnderEitherName)
{
    const std::string base = TwinsolFileText(G_twinsol(LayerDefaults{}), TwinsolPlotOptions{});
    const std::string edgeLine = "EdgeCorrection=1";
    struct Row {
        const char* what;
        std::string text;
        bool present, expected;
    };
    // Where the file decides, the present flag is the opposite of the expected one, so a reader
    // that ignored the key would fail. In the last row the present value is off while the default
    // is on, which tells keeping from resetting.
    const Row rows[] = {
        {"written off", twinsolReplaced(base, edgeLine, "EdgeCorrection=0"), true, false},
        {"written on", base, false, true},
        {"older file, off", twinsolReplaced(base, edgeLine, "ParSolenoid=0"), true, false},
        {"older file, on", twinsolReplaced(base, edgeLine, "ParSolenoid=1"), false, true},
        {"both: the written name wins", twinsolReplaced(base, edgeLine, "ParSolenoid=1\r\nEdgeCorrection=0"), true,
         false},
        {"neither: the present value", twinsolWithoutKey(base, "twinsol", "EdgeCorrection"), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "edge.twnsl", row.text);
        G_twinsol s{LayerDefaults{}};
        s.EdgeCorrection = row.present;
        TwinsolPlotOptions options;
        ASSERT_TRUE(ReadTwinsolFile(s, options, dir / "edge.twnsl"));
        EXPECT_EQ(s.EdgeCorrection, row.expected);
    }
}

// Each row spoils one line of a default file. Zero, negative or unreadable lengths and steps
// return to the default, a tiny step rises to 1e-5, and a direction is reduced to its sign, with 0
// counted as 1.
TEST_F(TwinsolFile, DamagedValuesAreRepairedSoThatACalculationEnds)
{
    const std::string base = TwinsolFileText(G_twinsol(LayerDefaults{}), TwinsolPlotOptions{});
    const G_twinsol fresh{LayerDefaults{}};
    const o_solenoid& d = fresh.solenoid[0];
    struct Row {
        const char* what;
        // The line must match the default file's text exactly, decimals included. If a default or
        // a format changes, twinsolReplaced reports it, so a row cannot pass on an undamaged file.
        const char* line;
        const char* by;
        // Some values are refused although positive: a range of 0.0004 written with three
        // decimals, or a radius of 0.00001 with four, would be saved as 0 and so be damaged on the
        // next reading.
        std::function<bool(const G_twinsol&, const TwinsolPlotOptions&)> repaired;
    };
    const Row rows[] = {
        {"step of zero", "Step=0.002", "Step=0", [](const G_twinsol& s, auto&) { return s.Step == 0.002; }},
        {"negative step", "Step=0.002", "Step=-1", [](const G_twinsol& s, auto&) { return s.Step == 0.002; }},
        {"step below the floor", "Step=0.002", "Step=1e-9", [](const G_twinsol& s, auto&) { return s.Step == 1e-5; }},
        {"range of zero", "MaxDistance=7.400", "MaxDistance=0",
         [](const G_twinsol& s, auto&) { return s.MaxDistance == 7.4; }},
        {"negative range", "MaxDistance=7.400", "MaxDistance=-2",
         [](const G_twinsol& s, auto&) { return s.MaxDistance == 7.4; }},
        {"range not a number", "MaxDistance=7.400", "MaxDistance=nan",
         [](const G_twinsol& s, auto&) { return s.MaxDistance == 7.4; }},
        {"range its file would hold as 0", "MaxDistance=7.400", "MaxDistance=0.0004",
         [](const G_twinsol& s, auto&) { return s.MaxDistance == 7.4; }},
        {"negative coil", "CoilLength=0.5944", "CoilLength=-3",
         [&](const G_twinsol& s, auto&) { return s.solenoid[0].CoilLength == d.CoilLength; }},
        {"negative half", "FirstHalf=0.2972", "FirstHalf=-0.5",
         [&](const G_twinsol& s, auto&) { return s.solenoid[0].FirstHalf == d.FirstHalf; }},
        {"radius of zero", "EffRadius=0.2100", "EffRadius=0",
         [&](const G_twinsol& s, auto&) { return s.solenoid[0].EffRadius == d.EffRadius; }},
        {"radius its file would hold as 0", "EffRadius=0.2100", "EffRadius=0.00001",
         [&](const G_twinsol& s, auto&) { return s.solenoid[0].EffRadius == d.EffRadius; }},
        {"negative bore", "Bore=0.2000", "Bore=-1",
         [&](const G_twinsol& s, auto&) { return s.solenoid[0].Bore == d.Bore; }},
        {"direction of zero", "Direct=1", "Direct=0", [](const G_twinsol& s, auto&) { return s.solenoid[0].Direct == 1; }},
        {"direction -5", "Direct=1", "Direct=-5", [](const G_twinsol& s, auto&) { return s.solenoid[0].Direct == -1; }},
        {"charge above Z", "Q=18", "Q=40", [](const G_twinsol& s, auto&) { return s.particle.GetQ() == 18; }},
        {"energy below 0", "Energy=10.0000", "Energy=-4",
         [](const G_twinsol& s, auto&) { return s.particle.GetEnergy() == 10.0; }},
        {"plot coordinate out of range", "ComboSelectPos=0", "ComboSelectPos=9",
         [](const G_twinsol&, const TwinsolPlotOptions& o) { return o.ComboSelectPos == 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TwinsolPlotOptions options;
        G_twinsol s{LayerDefaults{}};
        readText(twinsolReplaced(base, row.line, row.by), s, options);
        EXPECT_TRUE(row.repaired(s, options));
        // A calculation of what was read ends, on a grid of finite size.
        TwinsolCalculation calc(state.state().options, state.state().nuclear);
        calc.Calculate(s, TwinsolMode::Silent);
        // The bin count follows from range and step. At the floor of 1e-5 and the default 7.4 m it
        // is 7.4 / (20 * 1e-5) + 1 = 37001.
        EXPECT_GE(calc.BinCount(), 1);
        EXPECT_LE(calc.BinCount(), kTwinsolMaxBins);
    }
}

TEST_F(TwinsolFile, AFileThatCannotBeOpenedChangesNothing)
{
    G_twinsol s{LayerDefaults{}};
    s.MaxDistance = 3.0;
    s.solenoid[0].FirstHalf = 0.7;
    TwinsolPlotOptions options{1, 1, 0, 0, 3};
    // The file text serves as a snapshot of everything a file can set, with non-default values in
    // it so that a reset would show as well as a partial read.
    const std::string before = TwinsolFileText(s, options);
    // The second path is the temporary folder itself: it exists but is no file.
    for (const auto& path : {dir / "missing.twnsl", dir.path()}) {
        EXPECT_FALSE(ReadTwinsolFile(s, options, path)) << path;
        EXPECT_EQ(TwinsolFileText(s, options), before);
    }
}

TEST_F(TwinsolFile, AFailedSaveAnswersMinusOneAndKeepsTheOldFile)
{
    const auto path = dir / "kept.twnsl";
    ASSERT_EQ(WriteTwinsolFile(G_twinsol(LayerDefaults{}), TwinsolPlotOptions{}, path), 1);
    const std::string old = test::ReadFile(path);
    G_twinsol changed{LayerDefaults{}};
    setEveryField(changed);
    {
        // 64 bytes end inside the first section: its header and first three keys alone take 66.
        // The enclosing block lifts the limit again before the old file is read and the next save
        // is tried.
        TwinsolFileSizeLimit limit(64);
        std::string error;
        EXPECT_EQ(WriteTwinsolFile(changed, TwinsolPlotOptions{}, path, &error), -1);
        EXPECT_NE(error.find("kept.twnsl"), std::string::npos) << error;
    }
    EXPECT_EQ(test::ReadFile(path), old);
    // A save does not create the folder it is aimed at; it fails, and the error argument may be
    // left out.
    EXPECT_EQ(WriteTwinsolFile(changed, TwinsolPlotOptions{}, dir / "no_folder" / "x.twnsl"), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "no_folder" / "x.twnsl"));
}

// A relative name is joined to the folder with its own subfolders kept, and an absolute one is
// returned as it stands.
TEST(TwinsolFilePath, RelativeNamesLieInTheFilesFolder)
{
    EXPECT_EQ(TwinsolFullPath("twinsol_origin.twnsl", "/user/files"), "/user/files/twinsol_origin.twnsl");
    EXPECT_EQ(TwinsolFullPath("sub/a.twnsl", "/user/files"), "/user/files/sub/a.twnsl");
    EXPECT_EQ(TwinsolFullPath("/elsewhere/a.twnsl", "/user/files"), "/elsewhere/a.twnsl");
}
