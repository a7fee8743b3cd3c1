#include "beamline/line_in_force.h"
#include "settings/document_reader.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "settings/DocumentText.h"
#include "settings/document_check.h"
#include "settings/document_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using test::DocumentSession;

namespace {

std::string Letters()
{
    std::string letters;
    for (BLOCK* b = CurrentBeamLine().StripperAsBlock()->GetNext(); b; b = b->GetNext())
        letters += b->GetLetter();
    return letters;
}

// The rigidities of the line's dipoles in line order.
std::vector<double> DipoleRigidities()
{
    std::vector<double> brho;
    for (BLOCK* b = CurrentBeamLine().head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            brho.push_back(static_cast<BLOCK_D*>(b)->GetRigidity());
    return brho;
}

// A configuration of a dipole at 1.5 Tm, a Wien filter and a dipole at 2.5 Tm, titled "appended".
std::string AppendedConfiguration()
{
    DocumentSession s(false);
    BeamLine& line = CurrentBeamLine();
    static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, nullptr, line.tail()))->SetRigidity(1.5);
    CreateBlock(blockkind::kWien, nullptr, line.tail());
    static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, nullptr, line.tail()))->SetRigidity(2.5);
    s.state().options.paths.commentText = "appended";
    // The writer leaves the configuration's name out of a configuration; the reader takes it when it is
    // there.
    std::string text = s.Text(filekind::kConfiguration);
    return text.insert(text.find("[general]\r\n") + 11, "           Configuration = appended.zcn\r\n");
}

Result<int> Append(DocumentSession& s, const std::string& text, BLOCK* after)
{
    DocumentText file("appended.zcn", text);
    return AppendBlocksFromFile(s.context(), file, after, 1001071);
}

} // namespace

TEST(AppendBlocksFromFile, InsertsTheFileBlocksBehindTheChosenBlock)
{
    const std::string text = AppendedConfiguration();
    DocumentSession s;   // the default line: dipoles at 2.2 Tm
    s.state().options.paths.commentText = "mine";
    ASSERT_TRUE(Append(s, text, CurrentBeamLine().StripperAsBlock()));
    EXPECT_EQ(Letters(), "DNDDWDNMMMMMMM");
    // The file's D1_ and D2_ sections go to the first and second appended dipole.
    EXPECT_EQ(DipoleRigidities(), (std::vector<double>{1.5, 2.5, 2.2, 2.2}));
    EXPECT_EQ(s.state().options.paths.commentText, "appended");
    EXPECT_EQ(s.state().options.currentConfigurationName, "appended.zcn");

    // Behind the last block.
    ASSERT_TRUE(Append(s, text, nullptr));
    EXPECT_EQ(Letters(), "DNDDWDNMMMMMMMDND");
    EXPECT_EQ(DipoleRigidities().back(), 2.5);
}

TEST(AppendBlocksFromFile, ReadsOnlyTheNewBlocks)
{
    const std::string text = AppendedConfiguration();
    DocumentSession s(false);
    BeamLine& line = CurrentBeamLine();
    auto* own = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, nullptr, line.tail()));
    own->SetRigidity(4.0);
    own->SetEnabled(false);   // follows the appended blocks, which number from the first of them
    ASSERT_TRUE(Append(s, text, line.StripperAsBlock()));
    EXPECT_EQ(Letters(), "DNDD");
    EXPECT_DOUBLE_EQ(own->GetRigidity(), 4.0);
    EXPECT_FALSE(own->IsEnabled());
}

TEST(AppendBlocksFromFile, SkipsOtherCharactersAndRefusesAFileWithoutBlocks)
{
    std::string text = AppendedConfiguration();
    const std::string from = "BlockStructure = DND";
    text.replace(text.find(from), from.size(), "BlockStructure = D?N-D");
    DocumentSession s(false);
    ASSERT_TRUE(Append(s, text, nullptr));
    EXPECT_EQ(Letters(), "DND");

    // A file without blocks changes nothing, not even the title.
    const std::string empty = DocumentSession(false).Text(filekind::kConfiguration);
    s.state().options.paths.commentText = "kept";
    const Result<int> appended = Append(s, empty, nullptr);
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error.code, -1);
    EXPECT_EQ(Letters(), "DND");
    EXPECT_EQ(s.state().options.paths.commentText, "kept");

    // Nor does a file cut short.
    const Result<int> cut = Append(s, text.substr(0, text.find("[D2_General]")), nullptr);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error.code, kUnreadableDocument);
    EXPECT_EQ(Letters(), "DND");
}
