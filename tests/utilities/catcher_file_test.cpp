// Catcher set-up files: what a save holds reads back to the same file, missing keys keep or reset what they
// should, damaged values are repaired, a named excitation file is loaded or dropped with its message, and a
// save that fails leaves the old file as it was.
#include "utilities/catcher_file.h"

#include "options/LayerDefaults.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "utilities/o_isol_catcher.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace zefo {
namespace {

// Files may grow to limit bytes at most while it lives: a longer write fails, also for the superuser, whom
// folder permissions do not stop.
class CatcherFileSizeLimit {
public:
    explicit CatcherFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_kept);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_kept;
        tight.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~CatcherFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_kept{};
    void (*m_signal)(int) = nullptr;
};

// Removes the line "key=..." of section from a saved text.
std::string withoutKey(std::string text, const std::string& section, const std::string& key)
{
    const std::size_t head = text.find("[" + section + "]");
    const std::size_t at = text.find("\r\n" + key + "=", head);
    const std::size_t end = text.find("\r\n", at + 2);
    text.erase(at, end - at);
    return text;
}

std::string replaced(std::string text, const std::string& line, const std::string& by)
{
    text.replace(text.find(line), line.size(), by);
    return text;
}

class CatcherFile : public ::testing::Test {
protected:
    CatcherFile()
    {
        test::WriteFile(dir / "CrossSections" / "li7.exfunc", "; 7Li + 9Be -> 6He\n20 5\n30 7.5\n40 8\n");
    }

    // A set-up in which every value differs from the defaults.
    o_isol_catcher everyFieldSet() const
    {
        o_isol_catcher m{defaults};
        m.sourceTargetDistance = 12.5;
        m.targetCatcherDistance = 3.25;
        m.targetRadius = 7.125;
        m.catcherRadius1 = 11.0;
        m.catcherRadius2 = 4.5;
        m.minimumSize = 0.0625;
        m.target = Compound(defaults, 6, 1.5, 4);
        m.target.SetIngredientUsed(1, true, true);
        m.target.SetIngredientZ(1, 1, true);
        m.catcher = Compound(defaults, 73, 3.0, 4);
        m.projectile.Assign(Cproj(18, 22, 16, 47.5, 0.125, Cproj::kPnA));
        m.fragment.SetZNQ(16, 18, -1);
        m.emittance = BEAM(0.5, 2.25, 0.75, 3.5, 1.0, 0.125);
        m.place = 2;
        m.plot = 3;
        m.reaction = 1;
        m.crossSectionSource = 1;
        m.SetExcitationFileName("li7.exfunc");
        EXPECT_EQ(m.LoadExcitationFunction(crossSections()), 1);
        m.layerUsed = {1, 0, 1, 0, 1, 1};
        for (int k = 0; k < o_isol_catcher::kLayers; ++k)
            m.layers[static_cast<std::size_t>(k)] = Compound(defaults, 13 + k, 0.25 * (k + 1), 4);
        return m;
    }

    std::string crossSections() const { return (dir / "CrossSections").string(); }

    CatcherFileRead readText(const std::string& text, o_isol_catcher& into)
    {
        test::WriteFile(dir / "setup.isol", text);
        return ReadCatcherFile(dir / "setup.isol", into, crossSections());
    }

    ScopedSession session;
    LayerDefaults defaults;
    test::TempDir dir;
};

TEST_F(CatcherFile, RoundTripOfEverySetFieldIsByteIdentical)
{
    const o_isol_catcher original = everyFieldSet();
    ASSERT_TRUE(WriteCatcherFile(dir / "a.isol", original));
    o_isol_catcher back{defaults};
    const CatcherFileRead read = ReadCatcherFile(dir / "a.isol", back, crossSections());
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.excitationCode, 1);
    ASSERT_TRUE(WriteCatcherFile(dir / "b.isol", back));
    EXPECT_EQ(test::ReadFile(dir / "a.isol"), test::ReadFile(dir / "b.isol"));

    // The values themselves came back, the excitation function loaded from the named file.
    EXPECT_DOUBLE_EQ(back.sourceTargetDistance, 12.5);
    EXPECT_DOUBLE_EQ(back.catcherRadius2, 4.5);
    EXPECT_DOUBLE_EQ(back.minimumSize, 0.0625);
    EXPECT_EQ(back.projectile.GetA(), 40);
    EXPECT_EQ(back.projectile.GetQ(), 16);
    EXPECT_DOUBLE_EQ(back.projectile.GetPnA(), 0.125);
    EXPECT_EQ(back.fragment.GetA(), 34);
    EXPECT_EQ(back.fragment.GetQ(), 16);
    EXPECT_TRUE(back.target.IngredientUsed(1));
    EXPECT_TRUE(back.target.GetMixtureFlag());
    EXPECT_EQ(back.catcher.GetElementZ(0), 73);
    EXPECT_EQ(back.emittance, original.emittance);
    EXPECT_EQ(back.layerUsed, original.layerUsed);
    EXPECT_EQ(back.layers[5].GetElementZ(0), 18);
    EXPECT_EQ(back.GetExcitationPointCount(), 3);
    EXPECT_STREQ(back.GetExcitationFileName(), "li7.exfunc");
    EXPECT_EQ(std::make_tuple(back.place, back.plot, back.reaction, back.crossSectionSource),
              std::make_tuple(2, 3, 1, 1));
}

TEST_F(CatcherFile, SectionsAndNumbersAreWrittenInTheirOrderAndFormats)
{
    const std::string text = CatcherFileText(everyFieldSet());
    std::size_t at = 0;
    for (const char* section : {"[geometry]", "[target]", "[catcher]", "[projectile]", "[fragment]",
                                "[beam_emittance]", "[options]", "[materials]", "[Material_01]", "[Material_06]"}) {
        const std::size_t next = text.find(section, at);
        ASSERT_NE(next, std::string::npos) << section << " missing or out of order";
        at = next;
    }
    for (const char* line : {"Length: Source_Target=12.500\r\n", "MinimumSize=0.0625\r\n", "Energy=47.5000\r\n",
                             "Intensity=0.125\r\n", "D=0.1250\r\n", "excitation_file=li7.exfunc\r\n",
                             "m2=0\r\n", "m6=1\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    o_isol_catcher none{defaults};
    EXPECT_NE(CatcherFileText(none).find("excitation_file=NULL\r\n"), std::string::npos);
}

TEST_F(CatcherFile, MissingOptionKeysKeepTheModelsPlaceAndPlotButResetReactionAndSource)
{
    const std::string full = CatcherFileText(everyFieldSet());
    struct Case {
        const char* key;
        int place, plot, reaction, source;
    };
    // The model read into has place 0 and plot 4; the file says 2, 3, 1, 1.
    for (const Case& c : {Case{"place", 0, 3, 1, 1}, Case{"plot", 2, 4, 1, 1}, Case{"reaction", 2, 3, 0, 1},
                          Case{"crosssection", 2, 3, 1, 0}}) {
        o_isol_catcher into{defaults};
        into.place = 0;
        into.plot = 4;
        into.reaction = 1;
        into.crossSectionSource = 1;
        ASSERT_TRUE(readText(withoutKey(full, "options", c.key), into).opened);
        EXPECT_EQ(std::make_tuple(into.place, into.plot, into.reaction, into.crossSectionSource),
                  std::make_tuple(c.place, c.plot, c.reaction, c.source))
            << "without " << c.key;
    }
}

TEST_F(CatcherFile, ExcitationFileValuesLoadClearOrFailWithTheirMessage)
{
    test::WriteFile(dir / "CrossSections" / "one_row.exfunc", "10 5\n");
    const std::string full = CatcherFileText(everyFieldSet());
    struct Case {
        const char* value;
        int code;
        const char* message;
    };
    for (const Case& c : {Case{"NULL", 0, ""}, Case{"NULLabc", 0, ""}, Case{"", 0, ""},
                          Case{"li7.exfunc", 1, ""}, Case{"gone.exfunc", -1, "File  open error!\nCheck path"},
                          Case{"one_row.exfunc", -2, "File reading error"}}) {
        o_isol_catcher into = everyFieldSet();   // holds li7.exfunc before the read
        const CatcherFileRead read =
            readText(replaced(full, "excitation_file=li7.exfunc", std::string("excitation_file=") + c.value), into);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(read.excitationCode, c.code) << c.value;
        EXPECT_EQ(read.excitationMessage, c.message) << c.value;
        if (c.code == 1) {
            EXPECT_STREQ(into.GetExcitationFileName(), c.value);
            EXPECT_EQ(into.GetExcitationPointCount(), 3);
        } else {
            EXPECT_EQ(into.GetExcitationFileName(), nullptr) << c.value;
            EXPECT_EQ(into.ExcitationFunction(), nullptr) << c.value;
        }
        if (c.code < 0) {
            EXPECT_EQ(read.excitationFile, c.value);
        }
    }
}

TEST_F(CatcherFile, DamagedValuesAreRepairedOnReading)
{
    const std::string text = "[geometry]\r\nLength: Source_Target=-4\r\nTarget Radius=nan\r\nMinimumSize=-1\r\n"
                             "[target]\r\ndetector=1,4,-2.5,1.85,0,0\r\ningradient1=4,1,9.012\r\n"
                             "[projectile]\r\nZ=999\r\nN=4\r\nQ=3\r\nEnergy=-3\r\nIntensity=abc\r\n"
                             "[fragment]\r\nZ=-2\r\nN=4\r\n"
                             "[beam_emittance]\r\nX=-1\r\nT=2\r\n"
                             "[options]\r\nplace=7\r\nplot=-1\r\nreaction=5\r\ncrosssection=2\r\n"
                             "[materials]\r\nm1=9\r\n";
    o_isol_catcher model{defaults};
    const o_isol_catcher before = model;
    ASSERT_TRUE(readText(text, model).opened);
    EXPECT_EQ(model.sourceTargetDistance, 0.0);
    EXPECT_EQ(model.targetRadius, before.targetRadius);
    EXPECT_EQ(model.minimumSize, 0.0);
    EXPECT_EQ(model.target.GetThickness(), 0.0);
    EXPECT_EQ(model.projectile.GetZ(), 3);
    EXPECT_EQ(model.projectile.GetEnergy(), before.projectile.GetEnergy());
    EXPECT_DOUBLE_EQ(model.projectile.GetPnA(), before.projectile.GetPnA());
    EXPECT_EQ(model.fragment.GetZ(), 2);
    EXPECT_EQ(model.emittance(0, 0), 0.0);
    EXPECT_EQ(model.emittance(1, 0), 2.0);
    EXPECT_EQ(model.place, before.place);
    EXPECT_EQ(model.plot, before.plot);
    EXPECT_EQ(model.reaction, 0);
    EXPECT_EQ(model.crossSectionSource, 0);
    EXPECT_EQ(model.layerUsed[0], 1);
    // Sections the file lacks leave their materials alone.
    EXPECT_EQ(model.catcher, before.catcher);
    EXPECT_EQ(model.layers, before.layers);
}

TEST_F(CatcherFile, AFileThatCannotBeOpenedLeavesTheModel)
{
    o_isol_catcher model{defaults};
    model.targetRadius = 3.0;
    const o_isol_catcher before = model;
    for (const auto& path : {dir / "missing.isol", dir.path()}) {
        EXPECT_FALSE(ReadCatcherFile(path, model, crossSections()).opened) << path;
        EXPECT_EQ(model, before);
    }
}

TEST_F(CatcherFile, AFailedSaveKeepsTheOldFile)
{
    const auto path = dir / "kept.isol";
    ASSERT_TRUE(WriteCatcherFile(path, o_isol_catcher{defaults}));
    const std::string old = test::ReadFile(path);
    {
        CatcherFileSizeLimit limit(64);
        const Result<bool> written = WriteCatcherFile(path, everyFieldSet());
        ASSERT_FALSE(written);
        EXPECT_NE(written.error.message.find("kept.isol"), std::string::npos) << written.error.message;
    }
    EXPECT_EQ(test::ReadFile(path), old);
    EXPECT_FALSE(WriteCatcherFile(dir / "no_folder" / "x.isol", o_isol_catcher{defaults}));
}

} // namespace
} // namespace zefo

namespace zefo {
namespace {

// The sample set-up that the package puts in a new user's "files" folder, which the catcher utility opens
// by default, is the default set-up as a save writes it: it reads back without change.
TEST(CatcherSample, ShippedSetUpIsTheDefaultOne)
{
    ScopedSession session;
    const o_isol_catcher defaults{LayerDefaults{}};
    const auto sample = test::SourceDataDir().parent_path() / "examples" / "catcher_origin.isol";
    EXPECT_EQ(test::ReadFile(sample), CatcherFileText(defaults));
    o_isol_catcher read{LayerDefaults{}};
    read.targetRadius = 1.0;
    ASSERT_TRUE(ReadCatcherFile(sample, read, "").opened);
    EXPECT_EQ(CatcherFileText(read), CatcherFileText(defaults));
}

} // namespace
} // namespace zefo
