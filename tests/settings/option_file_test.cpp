#include "options/options_in_force.h"
#include "settings/option_file.h"

#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ProfileFile.h"
#include "session/Session.h"
#include "settings/compound_ini.h"
#include "settings/option_keys.h"
#include "support/test_support.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zefo;

namespace {

constexpr CalendarDate kToday{2024, 28, 2};   // 28 February 2024

// A session whose user folder is a fresh folder, and the option-file context over it.
struct OptionFiles {
    ScopedSession session;
    test::TempDir dir;
    CSfile csFile;
    s_gamma_detector gamma;
    Compound detector{LayerDefaults{}, 13, 0.0, 0};
    Options& options = session.state().options;
    OptionFileContext context{options, csFile, gamma, &detector, nullptr, {}, kToday};

    OptionFiles()
    {
        InitPathRecord(options.paths, (dir / "program").string(), (dir / "user").string());
        std::filesystem::create_directories(dir / "user" / "options");
        options.currentOptionFileName = "current.zopt";
    }
    std::filesystem::path optionFile(const char* name) const { return dir / "user" / "options" / name; }
};

// Every value the option file holds, as a write of all groups puts it.
std::string allValues(OptionFileContext& context)
{
    ProfileFile file;
    WriteOptionValues(context, file, true);
    return file.text();
}

ProfileFile profileOf(std::string_view text)
{
    ProfileFile file;
    file.setText(text);
    return file;
}

// Every key that the reader takes from the file set to 3 (texts "X3").
std::string everyKeyThree()
{
    ProfileFile file;
    for (const OptionKeySection& visit : OptionFileKeySections())
        for (const OptionKey& key : visit.keys)
            if (key.rule == KeyDefault::Fixed)
                file.setString(visit.section, key.key, key.read == KeyRead::Text ? "X3" : "3");
    return file.text();
}

// The lines of a text outside the named section.
std::vector<std::string> linesOutside(const std::string& text, const std::string& section)
{
    std::vector<std::string> out;
    bool inside = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.front() == '[')
            inside = line == "[" + section + "]";
        if (!inside)
            out.push_back(line);
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
}

} // namespace

// A file that lacks every key gives exactly the defaults, whatever was in force before (the keys whose
// default is the value in force aside); the range ends of the target-wedge grid are undefined.
TEST(OptionFile, MissingKeysGiveTheDefaults)
{
    OptionFiles fresh;
    ReadOptionValues(fresh.context, profileOf("[Fusion]\r\n"));
    OptionFiles used;
    ReadOptionValues(used.context, profileOf(everyKeyThree()));
    used.options.dataTW.Tmin = 1.0;
    ASSERT_NE(allValues(used.context), allValues(fresh.context));
    used.options.CurrentDistributionPoints = 64;   // "NPcharge_states" 3 with charge states set it to 3

    ReadOptionValues(used.context, profileOf("[Fusion]\r\n"));
    EXPECT_EQ(allValues(used.context), allValues(fresh.context));
    EXPECT_EQ(used.options.dataTW, s_datatw_options{});
    EXPECT_EQ(used.options.resolution, s_resolution_options::FileDefaults());
    EXPECT_EQ(used.options.values.Internet_CheckingDate, "29-08-2024");   // today plus 183 days
    EXPECT_EQ(used.options.option.noKey9, 0);
    EXPECT_EQ(used.options.option.noKey10, 3);
    EXPECT_EQ(used.options.option.plotScope, 1);
    // The reading defaults of records whose own start values differ.
    EXPECT_DOUBLE_EQ(used.gamma.coef2, -5.92199);   // -5.921988 passes through "%g"
    EXPECT_DOUBLE_EQ(used.gamma.gate, 10.0);
    EXPECT_DOUBLE_EQ(used.gamma.GammaPerFragment, 0.01);
    EXPECT_EQ(used.csFile.AttachedInside, 0);
    EXPECT_EQ(used.csFile.ShowCSinPlot, 1);
    EXPECT_EQ(used.csFile.Chi2, 1);
    EXPECT_EQ(used.detector.CountIngredients(), 2);
    EXPECT_EQ(used.detector.GasFlag(), 1);
    EXPECT_DOUBLE_EQ(used.detector.GetDensity(), 0.00012);
}

TEST(OptionFile, ReadingHoldsValuesInTheirRange)
{
    struct Row {
        const char* what;
        const char* text;
        std::function<double(OptionFiles&)> value;
        double expected;
    } rows[] = {
        {"scheme width 0", "[Scheme]\r\nWidth=0\r\n", [](OptionFiles& f) { return f.options.scheme.Width; }, 1},
        {"scheme height -4", "[Scheme]\r\nHeight=-4\r\n", [](OptionFiles& f) { return f.options.scheme.Height; }, 1},
        {"barrier mode 2.9", "[FissionBarrier]\r\nMode=2.9\r\n",
         [](OptionFiles& f) { return f.options.option.FissionBarrier_Mode; }, 2},
        {"grid dP 3.5", "[DataTW]\r\ndP=3.5\r\n", [](OptionFiles& f) { return f.options.dataTW.dP; }, 3},
        {"grid range end", "[DataTW]\r\nT_N=4\r\n", [](OptionFiles& f) { return f.options.dataTW.Tmax; }, -777},
        {"ray header -1", "[RayFile]\r\nHeader=-1\r\n", [](OptionFiles& f) { return f.options.rayFile.Header; }, 1},
        {"ray header 0", "[RayFile]\r\nHeader=0\r\n", [](OptionFiles& f) { return f.options.rayFile.Header; }, 0},
        // Values that index the fixed tables of the rays file are brought into them.
        {"ray field kind 40", "[RayFile]\r\norder03=40\r\n", [](OptionFiles& f) { return f.options.rayFile.order[3]; }, 32},
        {"ray field kind -2", "[RayFile]\r\norder14=-2\r\n", [](OptionFiles& f) { return f.options.rayFile.order[14]; }, 0},
        {"ray fields 16", "[RayFile]\r\nNfields=16\r\n", [](OptionFiles& f) { return f.options.rayFile.Nfields; }, 15},
        {"ray locations 0", "[RayFile]\r\nNlocations=0\r\n", [](OptionFiles& f) { return f.options.rayFile.Nlocations; }, 1},
        {"ray separator 7", "[RayFile]\r\nSeparator=7\r\n", [](OptionFiles& f) { return f.options.rayFile.Separator; }, 0},
        {"ray mode 9", "[RayFile]\r\nMode=9\r\n", [](OptionFiles& f) { return f.options.rayFile.Mode; }, 0},
        {"ray X axis 33", "[RayFile]\r\nX_axis=33\r\n", [](OptionFiles& f) { return f.options.rayFile.X_axis; }, 32},
        {"ray rays 0", "[RayFile]\r\nNrays=0\r\n", [](OptionFiles& f) { return f.options.rayFile.Nrays; }, 1},
        {"keys after a bad index still read", "[RayFile]\r\norder03=40\r\nNrays=250\r\n",
         [](OptionFiles& f) { return f.options.rayFile.Nrays; }, 250},
        {"ray mode 2 kept", "[RayFile]\r\nMode=2\r\n", [](OptionFiles& f) { return f.options.rayFile.Mode; }, 2},
        {"gamma mode 7", "[GammaDetector]\r\nmode=7\r\n", [](OptionFiles& f) { return f.gamma.mode; }, 2},
        {"gamma mode -1", "[GammaDetector]\r\nmode=-1\r\n", [](OptionFiles& f) { return f.gamma.mode; }, 2},
        {"gamma mode 0 kept", "[GammaDetector]\r\nmode=0\r\n", [](OptionFiles& f) { return f.gamma.mode; }, 0},
        {"period 9", "[Internet]\r\nperiodicity=9\r\n",
         [](OptionFiles& f) { return f.options.values.Internet_periodicity; }, 7},
        // The charge-state model takes a Leon power out of (0, 10] as 0.477: the options say so too.
        {"Leon power 0", "[Mechanism]\r\nG_LeonP=0\r\n",
         [](OptionFiles& f) { return f.options.values.Mechanism_G_LeonP; }, 0.477},
        {"Leon power 11", "[Mechanism]\r\nG_LeonP=11\r\n",
         [](OptionFiles& f) { return f.options.values.Mechanism_G_LeonP; }, 0.477},
        {"Leon power 10 kept", "[Mechanism]\r\nG_LeonP=10\r\n",
         [](OptionFiles& f) { return f.options.values.Mechanism_G_LeonP; }, 10},
        {"EPAX H 1e30", "[Mechanism]\r\nEPAX_p_H=1e30\r\n",
         [](OptionFiles& f) { return f.options.values.Mechanism_EPAX_p_H; }, 2147483647},
        {"detector 1,0,100: one element", "[MSP144]\r\ndetector=1,0,100\r\n",
         [](OptionFiles& f) { return f.detector.CountIngredients(); }, 1},
        {"detector 1,0,100: thickness", "[MSP144]\r\ndetector=1,0,100\r\n",
         [](OptionFiles& f) { return f.detector.ThicknessInUnit(0); }, 100},
        {"detector 1,0,100: density kept", "[MSP144]\r\ndetector=1,0,100\r\n",
         [](OptionFiles& f) { return f.detector.GetDensity(); }, 2.5},
        {"detector 1,0,100: gas flag kept", "[MSP144]\r\ndetector=1,0,100\r\n",
         [](OptionFiles& f) { return f.detector.GasFlag(); }, 1},
        {"detector comment is no field", "[MSP144]\r\ndetector=1,0,100   ; Number,State,Thickness\r\n",
         [](OptionFiles& f) { return f.detector.GetDensity(); }, 2.5},
        {"detector default element", "[MSP144]\r\ndetector=1,0,100\r\n",
         [](OptionFiles& f) { return f.detector.GetElementZ(0); }, 1},
        {"detector element Z clamped", "[MSP144]\r\ndetector=1,0,100\r\ningradient1=150,2\r\n",
         [](OptionFiles& f) { return f.detector.GetElementZ(0); }, 100},
        {"detector atoms below 1 refused", "[MSP144]\r\ndetector=1,0,100\r\ningradient1=6,0\r\n",
         [](OptionFiles& f) { return f.detector.GetElementInt(0); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OptionFiles files;
        files.detector.SetDensity(2.5);
        files.detector.SetGas();
        ReadOptionValues(files.context, profileOf(row.text));
        EXPECT_DOUBLE_EQ(row.value(files), row.expected);
    }

    OptionFiles files;
    ReadOptionValues(files.context, profileOf("[Plots]\r\ndE-detector=M1234\r\n[Internet]\r\nperiodicity=0\r\n"));
    EXPECT_EQ(files.options.plotDetectors.dE, "M123");
    EXPECT_EQ(files.options.values.Internet_CheckingDate, "27-02-2024");   // "never": yesterday
}

TEST(OptionFile, PointCountFollowsTheChargeStateSwitch)
{
    struct Row { const char* what; const char* text; int inForce; int recomputedWith; } rows[] = {
        {"charge states on", "[Display]\r\nChargeState=1\r\n[Distribution]\r\nNPcharge_states=64\r\n", 32, 64},
        {"charge states off", "[Distribution]\r\nNPsimple=128\r\nNPcharge_states=64\r\n", 32, 128},
        {"unchanged", "[Distribution]\r\nNPsimple=32\r\n", 32, 0},
        {"missing: the count in force", "[Fusion]\r\n", 32, 0},
        {"no bins", "[Distribution]\r\nNPsimple=0\r\n", 32, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OptionFiles files;
        files.options.CurrentDistributionPoints = row.inForce;
        int recomputed = 0;
        files.context.recomputeBlocks = [&](int points) { recomputed = points; };
        ReadOptionValues(files.context, profileOf(row.text));
        EXPECT_EQ(recomputed, row.recomputedWith);
    }
    OptionFiles files;   // without a hook the count itself changes
    files.options.CurrentDistributionPoints = 32;
    ReadOptionValues(files.context, profileOf("[Distribution]\r\nNPsimple=16\r\n"));
    EXPECT_EQ(files.options.CurrentDistributionPoints, 16);
}

// A point count beyond what a distribution may hold is refused before anything is made for it (10^6 points
// took a gigabyte at every start, 10^7 ran out of memory, 2147483648 wrapped to a negative count): the
// value in force stays, the rest of the file is read, and the refusal names the key, the value and the limit.
TEST(OptionFile, PointCountsBeyondTheirLimitsAreRefused)
{
    struct Row {
        const char* what;
        const char* line;
        int simple, chargeStates, wedge;   // after the read
        const char* refused;               // the text of the one refusal; null: none
    };
    const Row rows[] = {
        {"a million points", "NPsimple=1000000", 32, 32, 16,
         "[Distribution] \"NPsimple\" = 1000000: at most 100000 points of a distribution are accepted; the value "
         "in force (32) is kept."},
        {"ten million with charge states", "NPcharge_states=10000000", 32, 32, 16,
         "[Distribution] \"NPcharge_states\" = 10000000: at most 100000 points of a distribution are accepted; "
         "the value in force (32) is kept."},
        {"10^8 wedge points", "NPwedge=100000000", 32, 32, 16,
         "[Distribution] \"NPwedge\" = 100000000: at most 1024 points of a degrader profile are accepted; the "
         "value in force (16) is kept."},
        {"a wedge count past int", "NPwedge=2147483648", 32, 32, 16,
         "[Distribution] \"NPwedge\" = 2147483648: at most 1024 points of a degrader profile are accepted; the "
         "value in force (16) is kept."},
        {"a count past int in hex", "NPsimple=0x100000000", 32, 32, 16, "[Distribution] \"NPsimple\" = 0x100000000"},
        {"the limits themselves", "NPsimple=100000\r\nNPcharge_states=100000\r\nNPwedge=1024", 100000, 100000,
         1024, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OptionFiles files;
        files.options.CurrentDistributionPoints = 32;
        int recomputed = 0;
        files.context.recomputeBlocks = [&](int points) { recomputed = points; };
        const std::vector<std::string> refused = ReadOptionValues(
            files.context, profileOf(std::string("[Distribution]\r\n") + row.line + "\r\n[Fusion]\r\nWS_V0=77.5\r\n"));
        EXPECT_EQ(files.options.values.Distribution_NPsimple, row.simple);
        EXPECT_EQ(files.options.values.Distribution_NPcharge_states, row.chargeStates);
        EXPECT_EQ(files.options.values.Distribution_NPwedge, row.wedge);
        EXPECT_EQ(recomputed, row.simple == 32 ? 0 : row.simple);
        EXPECT_DOUBLE_EQ(files.options.option.Fusion_WS_V0, 77.5);   // the rest of the file is read
        if (!row.refused) {
            EXPECT_TRUE(refused.empty());
            continue;
        }
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_TRUE(refused[0].starts_with(row.refused)) << refused[0];
    }

    // Through the file: the path read and the refusal come back together.
    OptionFiles files;
    test::WriteFile(files.optionFile("big.zopt"), "[Distribution]\r\nNPwedge=99999999\r\n");
    const Result<OptionFileRead> read = ReadOptionFile(files.context, "big.zopt");
    ASSERT_TRUE(read) << read.error.message;
    ASSERT_EQ(read.value->refused.size(), 1u);
    EXPECT_NE(read.value->refused[0].find("\"NPwedge\" = 99999999"), std::string::npos);
}

// An option file saved by an editor as "UTF-8 with BOM": the mark in front hid the first section, and the
// point counts of [Distribution] were silently the defaults.
TEST(OptionFile, AByteOrderMarkInFrontIsSkipped)
{
    struct Row {
        const char* what;
        const char* text;
    };
    const Row rows[] = {
        {"CR LF", "\xEF\xBB\xBF[Distribution]\r\nNPsimple=128\r\n[Fusion]\r\nWS_V0=77.5\r\n"},
        {"LF", "\xEF\xBB\xBF[Distribution]\nNPsimple=128\n[Fusion]\nWS_V0=77.5\n"},
        {"no mark", "[Distribution]\r\nNPsimple=128\r\n[Fusion]\r\nWS_V0=77.5\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OptionFiles files;
        files.options.values.Distribution_NPsimple = 32;
        test::WriteFile(files.optionFile("edited.zopt"), row.text);
        const Result<OptionFileRead> read = ReadOptionFile(files.context, "edited.zopt");
        ASSERT_TRUE(read) << read.error.message;
        EXPECT_TRUE(read.value->refused.empty());
        EXPECT_EQ(files.options.values.Distribution_NPsimple, 128);
        EXPECT_DOUBLE_EQ(files.options.option.Fusion_WS_V0, 77.5);
    }
    // A file holding nothing but [Distribution] behind the mark was refused as having no option section.
    OptionFiles files;
    test::WriteFile(files.optionFile("only.zopt"), "\xEF\xBB\xBF[Distribution]\r\nNPsimple=128\r\n");
    const Result<OptionFileRead> read = ReadOptionFile(files.context, "only.zopt");
    ASSERT_TRUE(read) << read.error.message;
    EXPECT_EQ(files.options.values.Distribution_NPsimple, 128);
}

// Only the fusion dialog marked its group: the write without a name rewrites [Fusion] and nothing else; a
// second write finds nothing marked and does nothing.
TEST(OptionFile, WritingTheMarkedGroupsOnly)
{
    OptionFiles files;
    const std::filesystem::path current = files.optionFile("current.zopt");
    ASSERT_TRUE(WriteOptionFile(files.context, current.c_str(), true));
    const std::string before = test::ReadFile(current);

    files.options.option.Fusion_WS_V0 = 99.5;
    files.options.option.Mechanism_Reaction = 5;   // changed, but its group is not marked
    MarkOptionGroupChanged(files.options, 14);
    const Result<int> first = WriteOptionFile(files.context, nullptr, false);
    ASSERT_TRUE(first) << first.error.message;
    EXPECT_EQ(*first.value, 1);
    const std::string after = test::ReadFile(current);
    EXPECT_NE(after.find("WS_V0=99.500\r\n"), std::string::npos);
    EXPECT_EQ(linesOutside(after, "Fusion"), linesOutside(before, "Fusion"));
    EXPECT_EQ(files.options.OptionGroupMask, 0u);

    const Result<int> second = WriteOptionFile(files.context, nullptr, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second.value, 0);
    EXPECT_EQ(test::ReadFile(current), after);
}

TEST(OptionFile, WritingAllGroupsAndSuppressedNames)
{
    OptionFiles files;
    MarkOptionGroupChanged(files.options, 14);
    MarkConfigGroupChanged(files.options, 1);
    const std::filesystem::path all = files.dir / "all.zopt";
    const Result<int> written = WriteOptionFile(files.context, all.c_str(), true);
    ASSERT_TRUE(written) << written.error.message;
    ProfileFile file;
    ASSERT_TRUE(file.load(all));
    EXPECT_EQ(file.sectionNames().size(), 34u);
    EXPECT_EQ(file.sectionNames().front(), "Distribution");
    EXPECT_EQ(file.sectionNames().back(), "RadiationRes");
    EXPECT_EQ(file.getString("Distribution", "NPforOptimalTargetPlot", ""), "32");   // the copies of group 0
    EXPECT_EQ(file.getString("Resolution", "Material defect value procent", ""), "0.1");   // tidied
    EXPECT_EQ(file.getString("Scheme", "target", ""), "16777088l");
    EXPECT_EQ(file.getString("MSP144", "detector", "").rfind("1,0,0,", 0), 0u);
    EXPECT_EQ(files.options.OptionGroupMask, 1u << 14);   // a write of all groups keeps the marks
    EXPECT_EQ(files.options.ConfigGroupMask, 1u << 1);

    // A name starting with '?' is never written, not even with every group.
    for (const bool writeAll : {false, true}) {
        const Result<int> suppressed = WriteOptionFile(files.context, "?suppressed.zopt", writeAll);
        ASSERT_TRUE(suppressed);
        EXPECT_EQ(*suppressed.value, 0);
        EXPECT_EQ(files.options.OptionGroupMask, 1u << 14);
    }
    files.options.currentOptionFileName = "?none";
    ASSERT_TRUE(WriteOptionFile(files.context, nullptr, false));
    EXPECT_EQ(files.options.OptionGroupMask, 1u << 14);
    EXPECT_FALSE(std::filesystem::exists(files.dir / "user" / "options" / "?none"));
    // Without a current option file (none was read) nothing is written and the marks wait.
    files.options.currentOptionFileName.clear();
    const Result<int> none = WriteOptionFile(files.context, nullptr, false);
    ASSERT_TRUE(none) << none.error.message;
    EXPECT_EQ(*none.value, 0);
    EXPECT_EQ(files.options.OptionGroupMask, 1u << 14);
}

// A full option file written, read into fresh records and written again is the same to the byte.
TEST(OptionFile, RoundTripOfAFullFile)
{
    OptionFiles first;
    ReadOptionValues(first.context, profileOf(everyKeyThree()));
    first.options.option.Display_threshold = 2.5e-17;
    first.options.values.Levmar_opt[3] = 7.25e-21;
    first.options.values.Internet_CheckingDate = "05-03-2025";
    first.options.plotDetectors.conditionBlock = "A7";
    first.gamma.coef2 = -5.9211988;
    first.detector.SetIngredientUsed(1, true, true);
    first.detector.SetIngredientZ(1, 8, true);
    first.detector.SetThickness(250.0, 1);
    const std::filesystem::path path = first.dir / "full.zopt";
    ASSERT_TRUE(WriteOptionFile(first.context, path.c_str(), true));
    const std::string once = test::ReadFile(path);

    OptionFiles second;
    const Result<OptionFileRead> read = ReadOptionFile(second.context, path.string());
    ASSERT_TRUE(read) << read.error.message;
    const std::filesystem::path again = second.dir / "again.zopt";
    ASSERT_TRUE(WriteOptionFile(second.context, again.c_str(), true));
    EXPECT_EQ(test::ReadFile(again), once);
    EXPECT_EQ(second.detector.GetElementZ(1), 8);
    EXPECT_EQ(second.csFile.Chi2, 3);
}

// A save that fails (the option file's name is taken by a folder: fails for root as well) reports why and
// changes neither the folder nor the marks.
TEST(OptionFile, FailedWriteIsReportedAndKeepsTheMarks)
{
    OptionFiles files;
    std::filesystem::create_directories(files.optionFile("current.zopt"));
    test::WriteFile(files.optionFile("current.zopt") / "inside.txt", "inside");
    MarkOptionGroupChanged(files.options, 14);
    const Result<int> written = WriteOptionFile(files.context, nullptr, false);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error.message.find("current.zopt"), std::string::npos) << written.error.message;
    EXPECT_EQ(test::ReadFile(files.optionFile("current.zopt") / "inside.txt"), "inside");
    EXPECT_EQ(files.options.OptionGroupMask, 1u << 14);
}

// A document, any text without option sections, or no file at all is refused, and every option stays as it
// was (not reset to the defaults).
TEST(OptionFile, FilesWithoutOptionSectionsAreRefused)
{
    struct Row { const char* what; const char* text; const char* reason; } rows[] = {
        {"document", "Version 10.1.71\r\n[general]\r\nDate = 01-01-2020\r\n[OpticsBeam]\r\nA = 1\r\n",
         "no option section found"},
        {"random text", "lorem ipsum = dolor\r\n\r\n\x01\x02 sit amet\r\n", "no option section found"},
        {"empty file", "", "no option section found"},
        {"no such file", nullptr, "cannot be opened"},
        {"a folder", "<folder>", "it is a folder"},
        {"a FIFO, which would hold the start until written to", "<fifo>", "not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OptionFiles files;
        files.options.option.Fusion_WS_V0 = 77.0;
        files.options.dataTW.Tmin = 1.5;
        files.options.CurrentDistributionPoints = 32;
        const std::string snapshot = allValues(files.context);
        const std::filesystem::path path = files.optionFile("given.zopt");
        if (row.text && std::string_view(row.text) == "<folder>")
            std::filesystem::create_directory(path);
        else if (row.text && std::string_view(row.text) == "<fifo>")
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (row.text)
            test::WriteFile(path, row.text);
        const Result<OptionFileRead> read = ReadOptionFile(files.context, "given.zopt");
        ASSERT_FALSE(read);
        EXPECT_NE(read.error.message.find(row.reason), std::string::npos) << read.error.message;
        EXPECT_NE(read.error.message.find("given.zopt"), std::string::npos);
        EXPECT_EQ(allValues(files.context), snapshot);
        EXPECT_DOUBLE_EQ(files.options.dataTW.Tmin, 1.5);
        EXPECT_EQ(files.options.CurrentDistributionPoints, 32);
    }
}

// An option file saved by an editor as "Unicode" (UTF-16): read byte by byte it was "no option section
// found", and a write of the marked groups onto it split each two-byte line end, breaking the file. The
// read says the file is UTF-16 and changes nothing; the write is refused and leaves the file and the marks.
TEST(OptionFile, Utf16FileIsNamedAndNeverWrittenOver)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        OptionFiles files;
        const std::string bytes = test::Utf16Text("[Distribution]\r\nNPsimple=128\r\n", bigEndian, true);
        test::WriteFile(files.optionFile("current.zopt"), bytes);
        files.options.values.Distribution_NPsimple = 32;
        const Result<OptionFileRead> read = ReadOptionFile(files.context, "current.zopt");
        ASSERT_FALSE(read);
        EXPECT_NE(read.error.message.find("The file is UTF-16 (Unicode) text; option files are 8-bit text."),
                  std::string::npos)
            << read.error.message;
        EXPECT_EQ(files.options.values.Distribution_NPsimple, 32);

        MarkOptionGroupChanged(files.options, 14);
        const Result<int> written = WriteOptionFile(files.context, nullptr, false);
        ASSERT_FALSE(written);
        EXPECT_NE(written.error.message.find("UTF-16"), std::string::npos) << written.error.message;
        EXPECT_EQ(test::ReadFile(files.optionFile("current.zopt")), bytes);
        EXPECT_EQ(files.options.OptionGroupMask, 1u << 14);
        const Result<int> all = WriteOptionFile(files.context, files.optionFile("current.zopt").c_str(), true);
        EXPECT_FALSE(all);
        EXPECT_EQ(test::ReadFile(files.optionFile("current.zopt")), bytes);
    }
}

// The mass-table choice is the holder's: read into it and written from it.
TEST(OptionFile, MassChoiceGoesThroughTheHolder)
{
    OptionFiles files;
    std::filesystem::create_directories(files.dir / "user" / "bin");
    files.options.paths.workFolder = files.options.paths.userFolder;
    CreateMassTables(files.session.state().nuclear, files.options.paths);
    s_mass& mass = *files.session.state().nuclear.mass;
    files.context.mass = &mass;
    ReadOptionValues(files.context, profileOf("[Mechanism]\r\nMassFormula=0\r\nMassDataBase=1\r\nMassMethod=1\r\n"));
    EXPECT_TRUE(mass.IsCode(1, 1, 0));
    mass.SetCode(0, 0, 2);
    mass.ApplyPendingCode();
    const ProfileFile written = profileOf(allValues(files.context));
    EXPECT_EQ(written.getString("Mechanism", "MassFormula", ""), "2");
    EXPECT_EQ(written.getString("Mechanism", "MassMethod", ""), "0");
}

TEST(CompoundIni, DetectorRecordAsWritten)
{
    OptionFiles files;
    Compound& detector = files.detector;
    ReadCompoundFromIni(ProfileFile{}, "MSP144", detector, kDefaultDetectorText);
    ProfileFile file;
    WriteCompoundToIni(file, "MSP144", detector);
    EXPECT_EQ(file.getString("MSP144", "detector", ""),
              "2,0,500000,0.00012,0.000,1  ; Number,State,Thickness,density,angle,SolidGas");
    EXPECT_EQ(file.getString("MSP144", "ingradient1", ""), "1,10,1.000   ; Z,Atoms,Mass");
    EXPECT_EQ(file.getString("MSP144", "ingradient2", ""), "6,4,12.000   ; Z,Atoms,Mass");
    EXPECT_FALSE(file.hasKey("MSP144", "ingradient3"));
}

// The forms without a context work on the session in force: its cross-section file switches and gamma
// detector go to the file and come back.
TEST(OptionFile, FormsOnTheSessionInForce)
{
    OptionFiles files;
    GlobalGammaDetector().gate = 33.0;
    const std::filesystem::path path = files.optionFile("session.zopt");
    const Result<int> written = WriteOptionFile(path.c_str(), true);
    ASSERT_TRUE(written) << written.error.message;
    EXPECT_EQ(*written.value, 37);

    GlobalGammaDetector().gate = 1.0;
    files.session.state().nuclear.crossSectionFile->Chi2 = 5;
    const Result<OptionFileRead> read = ReadOptionFile("session.zopt");
    ASSERT_TRUE(read) << read.error.message;
    EXPECT_EQ(read.value->path, files.options.paths.userFolder + "options/session.zopt");
    EXPECT_TRUE(read.value->refused.empty());
    EXPECT_DOUBLE_EQ(GlobalGammaDetector().gate, 33.0);
    EXPECT_EQ(files.session.state().nuclear.crossSectionFile->Chi2, 0);
}

// A barrier curvature or Woods-Saxon radius or diffuseness of 0 (or a text) in the file would divide by 0
// in the transmission and the potential: they are read as 0.01, other values as written.
TEST(OptionFile, FusionCurvatureAndWoodsSaxonShapeHaveAFloor)
{
    struct Row { const char* text; double expected; };
    const Row rows[] = {{"0", 0.01}, {"-2", 0.01}, {"abc", 0.01}, {"0.005", 0.01}, {"0.02", 0.02}, {"4.5", 4.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        OptionFiles files;
        const std::string v(row.text);
        ReadOptionValues(files.context, profileOf("[Fusion]\r\nH_omega=" + v + "\r\nWS_R0=" + v + "\r\nWS_a=" + v +
                                                  "\r\nWS_V0=" + v + "\r\n"));
        const s_option& o = files.options.option;
        EXPECT_DOUBLE_EQ(o.Fusion_H_omega, row.expected);
        EXPECT_DOUBLE_EQ(o.Fusion_WS_R0, row.expected);
        EXPECT_DOUBLE_EQ(o.Fusion_WS_a, row.expected);
        EXPECT_NE(o.Fusion_WS_V0, 0.01) << "the depth has no floor";
    }
}
