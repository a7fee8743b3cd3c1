// Damaged and foreign files given to the document reader: each is refused with a message that names the
// file, and the state stays as it was; cut and mutated documents never crash it.
#include "settings/document_reader.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "nucdata/CSfile.h"
#include "nucdata/DifCcross.h"
#include "numerics/distribution2.h"
#include "platform/user_hooks.h"
#include "settings/DocumentText.h"
#include "settings/document_check.h"
#include "settings/document_fixture.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace zefo;
using test::DocumentSession;
using test::WithoutCarriageReturns;

namespace {

// What a read must leave alone when it fails.
struct Snapshot {
    DocumentTexts texts;
    std::string configuration, optionFile;
    int points = 0;
    int stored = 0;
    std::string text;   // everything a document holds

    // Written first: the writer renews the texts.
    static Snapshot Of(DocumentSession& s)
    {
        std::string text = s.Text();
        return Snapshot{s.state().documentTexts, s.state().options.currentConfigurationName,
                        s.state().options.currentOptionFileName, s.state().options.CurrentDistributionPoints,
                        CalculatedFragments().Top(), std::move(text)};
    }
    void ExpectSameAs(DocumentSession& s) const
    {
        const DocumentTexts& now = s.state().documentTexts;
        EXPECT_EQ(now.File, texts.File);
        EXPECT_EQ(now.Date, texts.Date);
        EXPECT_EQ(now.Time, texts.Time);
        EXPECT_EQ(now.BlockStructure, texts.BlockStructure);
        EXPECT_EQ(s.state().options.currentConfigurationName, configuration);
        EXPECT_EQ(s.state().options.currentOptionFileName, optionFile);
        EXPECT_EQ(s.state().options.CurrentDistributionPoints, points);
        EXPECT_EQ(CalculatedFragments().Top(), stored);
        EXPECT_EQ(s.Text(), text);
    }
};

// A document with something in every part: the default line, a differential cross section and two
// calculated fragments.
std::string RichDocument()
{
    DocumentSession s;
    DifCcross differential;
    distribution2 table(0.0, 180.0, 2);
    table.SetPoint(0, 0.0, 5.0);
    table.SetPoint(1, 90.0, 2.0);
    table.SetPoint(2, 180.0, 1.0);
    differential.SetOmegaDistribution(table);
    differential.Integrate();
    s.state().nuclear.crossSectionFile->AddDifferential(Celement("46Ar"), 0, &differential);
    for (int N : {26, 28}) {
        auto entry = std::make_unique<Ccalc>(16, N);
        entry->SetValue(0, 10.0 * N);
        CalculatedFragments().fragments.push_back(std::move(entry));
    }
    return s.Text();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

TEST(ReadDocumentFile, RefusesDamagedAndForeignFilesAndChangesNothing)
{
    const std::string good = RichDocument();
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* said;   // in the message, after the file's name
    };
    const Case cases[] = {
        {"cut in the middle of a block", [&] { return good.substr(0, good.find("[D2_optics]")); },
         "names 11 blocks, but block 4 (N1) has no [N1_General] section"},
        {"garbage", [] { return std::string("Version 10.1.71\r\n#!$%&/()=?\r\nk=v\r\n\xff\xfe{}\r\n"); },
         "no [general] section"},
        {"an option file", [] { return std::string("[Distribution]\r\nNPsimple=64\r\n[Display]\r\nsound=1\r\n"); },
         "no [general] section"},
        {"binary", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[general]\n", 22); }, "zero byte"},
        {"a broken section header", [&] { return Replaced(good, "[D1_slits]", "[D1_slits"); },
         "the section header \"[D1_slits\" has no \"]\""},
        {"a billion differential points",
         [&] { return Replaced(good, "NofPoints  = 3", "NofPoints  = 1000000000"); }, "\"NofPoints\" = 1000000000"},
        {"more differential cross sections than items",
         [&] { return Replaced(good, "              UserDiffCS = 1", "              UserDiffCS = 50000"); },
         "\"UserDiffCS\" = 50000"},
        {"two billion high-order lines",
         [&] { return Replaced(good, "              ThirdOrder = 0", "              ThirdOrder = 2000000000"); },
         "[D1_General] \"ThirdOrder\" = 2000000000"},
        {"a count beyond the integers",
         [&] { return Replaced(good, "              ThirdOrder = 0", "              ThirdOrder = 99999999999"); },
         "\"ThirdOrder\" = 99999999999"},
        {"distributions of ten million points",
         [&] { return Replaced(good, "               NP simple = 64", "               NP simple = 10000000"); },
         "\"NP simple\" = 10000000"},
        {"a negative point count of the secondary reactions",
         [&] { return Replaced(good, "        NP sec.reactions = 16", "        NP sec.reactions = -4"); },
         "\"NP sec.reactions\" = -4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentSession s;
        ASSERT_TRUE(s.Read(good));
        const Snapshot before = Snapshot::Of(s);
        const Result<int> read = s.Read(c.text());
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error.code, kUnreadableDocument);
        EXPECT_TRUE(read.error.message.starts_with("\"test.zpp\"")) << read.error.message;
        EXPECT_NE(read.error.message.find(c.said), std::string::npos) << read.error.message;
        before.ExpectSameAs(s);
    }
}

TEST(ReadDocumentFile, NamesTheLineOfABadCount)
{
    const std::string good = RichDocument();
    const std::string bad = Replaced(good, "NofPoints  = 3", "NofPoints  = 200000");
    const std::size_t at = WithoutCarriageReturns(bad).find("NofPoints  = 200000");
    const std::string before = test::WithoutCarriageReturns(bad).substr(0, at);
    const int line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
    DocumentSession s;
    const Result<int> read = s.Read(bad);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error.message.find("\"test.zpp\", line " + std::to_string(line) + ": [DiffCS0000]"),
              std::string::npos)
        << read.error.message;
}

// Cut and mutated documents: the reader never crashes; a refused file leaves the state as it was, and
// whatever it reads can be written again.
TEST(ReadDocumentFile, SurvivesCutAndMutatedDocuments)
{
    const std::string good = RichDocument();
    const std::vector<std::string> pieces = {
        "[", "]", "=", ",", ";", "\r\n", "\r\n[general]\r\n", "ThirdOrder = 3\r\n", "NofPoints  = 4\r\n",
        "UserDiffCS = 2\r\n", "BlockStructure = TRWMADNSOHEGCKBLZF\r\n", "Mode = 4\r\n", "ReadInternal = 1\r\n",
        "X_size = 1,,,\r\n", "row1 = 1e308,-1e308,nan,inf\r\n", "A,Z,Q = 300Xx999+\r\n", "\xb1\xb0\xff",
        "[Calculations]\r\n0 =1\r\n999Zz 1+ =1e999\r\n"};
    std::mt19937 random(20260115);   // fixed: a failure repeats
    const auto below = [&random](std::size_t n) {
        return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    DocumentSession s;
    ScriptedUserHooks hooks;   // answers every question with its default and shows nothing
    ScopedUserHooks installed(hooks);
    int refused = 0;
    constexpr int kRuns = 600;
    for (int run = 0; run < kRuns; ++run) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(below(4));
        for (int e = 0; e < edits; ++e) {
            switch (below(4)) {
            case 0:   // cut
                text.resize(below(text.size() + 1));
                break;
            case 1:   // change bytes
                for (int k = 0; k < 8 && !text.empty(); ++k)
                    text[below(text.size())] = static_cast<char>(below(256));
                break;
            case 2:   // insert a piece
                text.insert(below(text.size() + 1), pieces[below(pieces.size())]);
                break;
            default: {   // lose a run of lines
                const std::size_t from = text.find('\n', below(text.size() + 1));
                const std::size_t to = from == std::string::npos ? from : text.find('\n', from + 1 + below(3000));
                if (from != std::string::npos)
                    text.erase(from, to == std::string::npos ? std::string::npos : to - from);
            }
            }
        }
        SCOPED_TRACE("run " + std::to_string(run));
        const Snapshot before = Snapshot::Of(s);
        const Result<int> read = s.Read(text);
        if (!read) {
            ++refused;
            before.ExpectSameAs(s);
        } else {
            (void)s.Text();
        }
        if (testing::Test::HasFailure())
            break;
        if (run % 20 == 19) {
            ASSERT_TRUE(s.Read(good));   // back to a sound line now and then
        }
    }
    // Both roads were taken.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kRuns);
}
