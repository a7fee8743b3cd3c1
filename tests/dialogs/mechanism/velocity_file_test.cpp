// The momentum characteristic file on fake models: its layout byte for byte where it is fixed, the missing
// asymmetry of a convolution without widths, the convolution variant given back, the default name, and a
// failed write that leaves the old file whole.
#include "dialogs/mechanism/velocity_file.h"

#include "calcium_on_beryllium.h"
#include "dialogs/mechanism/FragmentationModel.h"
#include "base/number_text.h"
#include "fake_fragment_models.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct VelocityFile : ::testing::Test {
    test::CalciumOnBeryllium ca;
    FragmentationReaction reaction{&ca.reaction.beam, &ca.reaction.target, Celement(16, 26, 16, 0), false};
    test::FakeFragmentModels models{ca.options()};
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("velocity_file_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

} // namespace

TEST_F(VelocityFile, NineLinesWithoutFinalLineBreak)
{
    ca.options().option.Convolution_Method = 1;
    ca.options().option.Momentum_Asymmetry = 10.0;
    const auto written = WriteVelocityFile(folder / "42S.velocity", reaction, ca.options(), models);
    ASSERT_TRUE(written) << written.error.message;
    EXPECT_EQ(ca.options().option.Convolution_Method, 1);

    const std::string text = Read(folder / "42S.velocity");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "48Ca(140.0 MeV/u) + " + ca.reaction.target.FormulaText(0) + " -> 42S");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Velocity\tMom.width\t vv0_mean\tvv0_peak\tsigma\tsigma_g\tsigmaL_g\tsigmaR_g\tAsymmetry\tSepEnergy");
    // Borrel with Goldhaber: 80 MeV/c, the gamma of 140 MeV/u, 10 % asymmetry widening the left side.
    const double g = 1.0 + 140.0 / 931.494;
    EXPECT_EQ(lines[3], StringPrintf("Borrel\tGoldhaber\t 0.9100\t%.4f\t80.00\t%.2f\t%.2f\t%.2f\t10.00",
                                     0.91 + 80.0 * g / 10000.0, 80.0 * g, 1.1 * 80.0 * g, 0.9 * 80.0 * g));
    EXPECT_EQ(lines[4].rfind("DJM\tDJM\t 0.9500\t", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("Rami\tFriedman\t 0.9200\t", 0), 0u) << lines[5];
    // One line per variant, in order 0, 1, 2, each with its own record.
    EXPECT_EQ(lines[6], StringPrintf("Convol\tQg\t 0.9700\t0.9800\t%.2f\t100.00\t110.00\t90.00\t10.00\t10.00", 100.0 / g));
    EXPECT_EQ(lines[7].rfind("Convol\tdS\t 0.9710\t0.9810\t", 0), 0u) << lines[7];
    // Variant 2 of the fake has no side widths: the missing-value mark.
    EXPECT_NE(lines[8].find("\t0.00\t0.00\t-777.00\t12.00"), std::string::npos) << lines[8];
}

TEST_F(VelocityFile, FailedWriteKeepsTheOldFile)
{
    const std::filesystem::path path = folder / "old.velocity";
    { std::ofstream(path) << "old contents"; }
    // A file-size limit of 64 bytes makes the write fail part way, for root too.
    rlimit kept{};
    ::getrlimit(RLIMIT_FSIZE, &kept);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = kept;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto written = WriteVelocityFile(path, reaction, ca.options(), models);
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.message.find("old.velocity"), std::string::npos) << written.error.message;
    EXPECT_EQ(Read(path), "old contents");
}

TEST_F(VelocityFile, DefaultNameIsTheFragmentsInTheResultsFolder)
{
    EXPECT_EQ(DefaultVelocityFilePath("/home/u/results", reaction), std::filesystem::path("/home/u/results/42S.velocity"));
}
