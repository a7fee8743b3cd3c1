// Stripper-foil calculator files: a save reads back into default copies field by field, missing keys keep
// the present values (reals to six significant digits), damaged values are repaired, a file that cannot be
// read changes nothing and a save that fails leaves the old file as it was.
#include "utilities/foil_file.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/BEAM.h"
#include "options/LayerDefaults.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace zefo {
namespace {

// Files may grow to limit bytes at most while it lives: a longer write fails, also for the superuser, whom
// folder permissions do not stop.
class FoilFileSizeLimit {
public:
    explicit FoilFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_kept);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_kept;
        tight.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FoilFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_kept{};
    void (*m_signal)(int) = nullptr;
};

// The calculator's copies: a projectile, a foil, a beam vector and the settings.
struct FoilCopies {
    Cproj projectile{6, 6, 6, 1.0, 1.0, Cproj::kPnA};
    Compound foil{LayerDefaults{}, 4, 1.0, 1};
    BEAM beam;
    FoilLifetimeSettings settings;
    FoilFileContent content() { return {projectile, foil, beam, settings}; }
    std::string text() const { return FoilFileText(projectile, foil, beam, settings); }
};

// Copies in which every value differs from the defaults.
FoilCopies everyFoilFieldSet()
{
    FoilCopies c;
    c.projectile.Assign(Cproj(18, 22, 16, 47.5, 125.5, Cproj::kPnA));
    c.foil = Compound(LayerDefaults{}, 6, 0.35, 1);
    c.foil.SetAngle(30.0);
    c.beam = BEAM(1.5, 2.25, 0.75, 3.5, 1.0, 0.125);
    FoilLifetimeSettings& s = c.settings;
    s.fluxStructure = 3;
    s.beamShape = 2;
    s.heatCapacityMode = 1;
    s.plotMode = 3;
    s.SelectK1 = 0;
    s.PulseDuration = 0.0025;
    s.RepetitionFrequency = 12.5;
    s.RotationTargetRadius = 17.5;
    s.RotationTargetFrequency = 8.25;
    s.epsilon = 0.65;
    s.DisplacementEnergy = 28.5;
    s.foil_k1 = 42.5;
    s.foil_k2 = 910.0;
    s.foil_k10 = 55.0;
    s.foil_k11 = -0.065;
    s.alphaStationary = 7.5e10;
    s.alphaPulsed = 8.25e10;
    s.CapacityConstant = 0.75;
    s.ZEFOcoef = 2.5;
    s.InitialTemperature = 300.5;
    s.procent = 85.5;
    return c;
}

std::string withoutFoilLine(std::string text, const std::string& line)
{
    const std::size_t at = text.find(line);
    text.erase(at, text.find("\r\n", at) + 2 - at);
    return text;
}

std::string withoutFoilSection(std::string text, const std::string& section)
{
    const std::size_t at = text.find("[" + section + "]");
    const std::size_t next = text.find("\r\n[", at);
    text.erase(at, next == std::string::npos ? std::string::npos : next + 2 - at);
    return text;
}

class FoilFile : public ::testing::Test {
protected:
    bool readText(const std::string& text, FoilCopies& into)
    {
        test::WriteFile(dir / "set.foil", text);
        return ReadFoilFile(dir / "set.foil", into.content());
    }

    ScopedSession session;
    test::TempDir dir;
};

TEST_F(FoilFile, AWrittenFileReadIntoDefaultsReproducesEveryField)
{
    const FoilCopies written = everyFoilFieldSet();
    ASSERT_TRUE(WriteFoilFile(dir / "all.foil", written.projectile, written.foil, written.beam, written.settings));
    FoilCopies read;
    ASSERT_TRUE(ReadFoilFile(dir / "all.foil", read.content()));
    EXPECT_EQ(read.settings, written.settings);
    EXPECT_EQ(read.projectile.GetZ(), 18);
    EXPECT_EQ(read.projectile.GetN(), 22);
    EXPECT_EQ(read.projectile.GetQ(), 16);
    EXPECT_EQ(read.projectile.GetEnergy(), 47.5);
    EXPECT_NEAR(read.projectile.GetPnA(), 125.5, 1e-9);
    EXPECT_EQ(read.beam, written.beam);
    EXPECT_EQ(read.foil.GetElementZ(0), 6);
    EXPECT_NEAR(read.foil.ThicknessInUnit(3), written.foil.ThicknessInUnit(3), 1e-9);
    EXPECT_EQ(read.text(), written.text());
    EXPECT_EQ(test::ReadFile(dir / "all.foil"), written.text());
}

TEST_F(FoilFile, SectionsAndFormatsInWritingOrder)
{
    const std::string text = everyFoilFieldSet().text();
    std::size_t at = 0;
    for (const char* section : {"[Projectile]", "[Target]", "[BeamVector]", "[BeamOptions]", "[BeamShapes]",
                                "[MaterialProperties]", "[Sublimation1]", "[Sublimation2]"}) {
        const std::size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    for (const char* line : {"Z=18\r\n", "Energy=47.5000\r\n", "Intensity=125.5\r\n", "X=1.5000\r\n",
                             "D=0.1250\r\n", "PulseDuration=0.0025\r\n", "procent=85.5000\r\n",
                             "foil_k11=-0.065\r\n", "alpha=7.5e+10\r\n", "ZEFOcoef=2.5\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(FoilFile, MissingKeysKeepThePresentValues)
{
    FoilCopies present = everyFoilFieldSet();
    present.settings.alphaStationary = 7.123456789e10;
    present.settings.ZEFOcoef = 1.23456789;
    const std::string text = withoutFoilSection(FoilCopies{}.text(), "Sublimation2");
    ASSERT_EQ(text.find("Sublimation2"), std::string::npos);
    ASSERT_TRUE(readText(text, present));
    // Through the six-digit print of the default.
    EXPECT_EQ(present.settings.alphaStationary, 7.12346e10);
    EXPECT_EQ(present.settings.ZEFOcoef, 1.23457);
    EXPECT_EQ(present.settings.plotMode, FoilLifetimeSettings{}.plotMode);

    FoilCopies kept = everyFoilFieldSet();
    ASSERT_TRUE(readText(withoutFoilLine(withoutFoilLine(FoilCopies{}.text(), "epsilon="), "Z="), kept));
    EXPECT_EQ(kept.settings.epsilon, 0.65);
    EXPECT_EQ(kept.projectile.GetZ(), 18);   // the present Z with the file's N and Q
}

TEST_F(FoilFile, DamagedValuesAreRepaired)
{
    struct Case {
        const char* line;
        const char* by;
        const char* what;
    };
    const Case cases[] = {
        {"epsilon=0.65", "epsilon=1.5", "emissivity above 1 is 1"},
        {"epsilon=0.65", "epsilon=-2", "emissivity not positive is 0"},
        {"ZEFOcoef=2.5", "ZEFOcoef=20", "power factor above 10 is 10"},
        {"ZEFOcoef=2.5", "ZEFOcoef=0.01", "power factor below 0.1 is 0.1"},
        {"Select=3\r\n", "Select=7\r\n", "flux structure out of range keeps"},
        {"SelectK1=0", "SelectK1=5", "k1 choice out of range keeps"},
        {"foil_k2=910", "foil_k2=1e999", "not a finite number keeps"},
        {"Energy=47.5000", "Energy=-3", "energy not above 0 keeps"},
        {"Q=16", "Q=40", "charge above Z keeps the nucleus"},
        {"Intensity=125.5", "Intensity=-1", "negative intensity keeps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = everyFoilFieldSet().text();
        const std::size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.line).size(), c.by);
        FoilCopies into = everyFoilFieldSet();
        into.settings.foil_k2 = 777.0;
        ASSERT_TRUE(readText(text, into));
        const FoilLifetimeSettings& s = into.settings;
        EXPECT_TRUE(s.epsilon >= 0.0 && s.epsilon <= 1.0);
        EXPECT_TRUE(s.ZEFOcoef >= 0.1 && s.ZEFOcoef <= 10.0);
        EXPECT_EQ(s.fluxStructure, 3);
        EXPECT_EQ(s.SelectK1, 0);
        EXPECT_EQ(into.projectile.GetEnergy(), 47.5);
        EXPECT_EQ(into.projectile.GetQ(), 16);
        EXPECT_NEAR(into.projectile.GetPnA(), 125.5, 1e-9);
        EXPECT_EQ(s.foil_k2, std::string(c.by) == "foil_k2=1e999" ? 777.0 : 910.0);
    }
    FoilCopies clamped = everyFoilFieldSet();
    std::string text = clamped.text();
    text.replace(text.find("epsilon=0.65"), 12, "epsilon=1.5");
    text.replace(text.find("ZEFOcoef=2.5"), 12, "ZEFOcoef=20");
    ASSERT_TRUE(readText(text, clamped));
    EXPECT_EQ(clamped.settings.epsilon, 1.0);
    EXPECT_EQ(clamped.settings.ZEFOcoef, 10.0);
}

TEST_F(FoilFile, AFileThatCannotBeReadChangesNothing)
{
    FoilCopies copies = everyFoilFieldSet();
    const std::string before = copies.text();
    for (const auto& path : {dir / "missing.foil", dir.path()}) {
        EXPECT_FALSE(ReadFoilFile(path, copies.content())) << path;
        EXPECT_EQ(copies.text(), before);
    }
}

TEST_F(FoilFile, AFailedSaveKeepsTheOldFile)
{
    const auto path = dir / "kept.foil";
    const FoilCopies old;
    ASSERT_TRUE(WriteFoilFile(path, old.projectile, old.foil, old.beam, old.settings));
    const std::string bytes = test::ReadFile(path);
    const FoilCopies next = everyFoilFieldSet();
    {
        FoilFileSizeLimit limit(64);
        const Result<bool> written = WriteFoilFile(path, next.projectile, next.foil, next.beam, next.settings);
        ASSERT_FALSE(written);
        EXPECT_NE(written.error.message.find("kept.foil"), std::string::npos) << written.error.message;
    }
    EXPECT_EQ(test::ReadFile(path), bytes);
    EXPECT_FALSE(WriteFoilFile(dir / "no_folder" / "x.foil", old.projectile, old.foil, old.beam, old.settings));
}

TEST(FoilFileCell, NameWithoutFolderOrABlankBeforeAnyChoice)
{
    EXPECT_EQ(FoilFileCellText(".foil"), " ");
    EXPECT_EQ(FoilFileCellText(".foil.bak"), " ");
    EXPECT_EQ(FoilFileCellText("/home/u/files/run7.foil"), "run7.foil");
    EXPECT_EQ(FoilFileCellText("run8.foil"), "run8.foil");
}

} // namespace
} // namespace zefo
