/*
 * Checks the text and the files that saving a document or a configuration produces, down to
 * separators, column widths and line ends. Each test first creates a DocumentSession, then changes
 * the state behind it, and only then asks for the text or saves to a temporary folder. Part of
 * that state is reached through CurrentBeamLine() and CalculatedFragments() instead of the session
 * object, so the session has to exist before they are called. Saving also writes back into the
 * state, such as the file name and block structure, and several tests check that side effect.
 */
#include "beamline/line_in_force.h"
#include "settings/document_writer.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "nucdata/CSfile.h"
#include "nucdata/DifCcross.h"
#include "numerics/distribution2.h"
#include "options/s_paths.h"
#include "platform/user_hooks.h"
#include "settings/document_fixture.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace zefo;
using test::CountLinesWith;
using test::DocumentSession;
using test::WithoutCarriageReturns;

namespace {

constexpr const char* kMainSeparator =
    "{============================= Main Part ======================================}";

// The line of the text that begins with the key's right-aligned form ("   Key = ..."); empty when none.
std::string LineOfKey(const std::string& text, const std::string& key)
{
    const std::string lf = WithoutCarriageReturns(text);
    // Keys are right-aligned in 24 columns: "UserDiffCS" has 10 characters and gets 14 blanks. The
    // size test keeps the unsigned subtraction from wrapping for a longer key.
    const std::string start = std::string(key.size() < 24 ? 24 - key.size() : 0, ' ') + key + " = ";
    // The leading line feed ties the match to a line start, so a key on the very first line is not
    // found. When several sections hold the key, the first one wins.
    const std::size_t at = lf.find("\n" + start);
    if (at == std::string::npos)
        return {};
    // Without a closing line feed, find gives npos; the length is then huge and substr stops at
    // the end of the text.
    return lf.substr(at + 1, lf.find('\n', at + 1) - at - 1);
}

// One user cross section (44S) and a differential one of 46Ar over three angles, without file name.
void AddCrossSections(CSfile& file)
{
    DifCcross differential;
    // The last argument 2 goes with three points, indices 0 to 2, which the written part reports
    // as "NofPoints  = 3".
    distribution2 table(0.0, 180.0, 2);
    table.SetPoint(0, 0.0, 12.5);
    table.SetPoint(1, 90.0, 3.0);
    table.SetPoint(2, 180.0, 0.125);
    differential.SetOmegaDistribution(table);
    differential.SetExcitations(0.5, 1.0);
    differential.Integrate();
    // A failed ASSERT leaves only this helper, not the calling test, and it compiles only because
    // the helper returns void.
    ASSERT_GE(file.AddOrUpdate(Celement("44S"), 2.5e-3, 0.0, 0), 0);
    ASSERT_GE(file.AddDifferential(Celement("46Ar"), 1, &differential), 0);
}

} // namespace

TEST(WriteDocumentFile, LaysTheFileOutWithSeparatorsAndCarriageReturns)
{
    DocumentSession s;
    const std::string text = s.Text();
    EXPECT_TRUE(text.starts_with(std::string("Version 10.1.71\r\n\r\n") + kMainSeparator + "\r\n[general]\r\n"));
    // Every line feed follows a carriage return.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "at byte " << at;
    const std::string lf = WithoutCarriageReturns(text);
    // Matches only while the session supplies exactly this date and time, so the values must not
    // come from the real clock.
    EXPECT_NE(lf.find("\n                    File = test.zpp\n                    Date = 02-03-2025\n"
                      "                    Time = 04:05:06\n"),
              std::string::npos);
    // One letter per block in line order. Numbers count within a kind: the second D is the third
    // block and is titled D2, and the last of the seven M is M7.
    EXPECT_NE(lf.find("\n          BlockStructure = DWDNMMMMMMM\n\n[settings]\n"), std::string::npos);
    // A block part: an empty line, the separator with the kind letter, number and long name, an empty line.
    EXPECT_NE(lf.find("\n\n\n{============================= BLOCK D2 - Dispersive (M-dipole) "
                      "======================================}\n\n[D2_General]\n"),
              std::string::npos);
    EXPECT_EQ(CountLinesWith(lf, "BLOCK M7 - Material(Detector)"), 1);
    EXPECT_EQ(s.state().documentTexts.File, "test.zpp");
    EXPECT_EQ(s.state().documentTexts.BlockStructure, "DWDNMMMMMMM");
}

TEST(WriteDocumentFile, AConfigurationHoldsTheLineOnly)
{
    DocumentSession s;
    AddCrossSections(*s.state().nuclear.crossSectionFile);
    auto entry = std::make_unique<Ccalc>(16, 26);
    CalculatedFragments().fragments.push_back(std::move(entry));
    BLOCK_D* dipole = nullptr;
    // Stops at the first dipole. The cast is valid only because the kind is compared first.
    for (BLOCK* b = CurrentBeamLine().head(); b && !dipole; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            dipole = static_cast<BLOCK_D*>(b);
    ASSERT_NE(dipole, nullptr);
    dipole->FitVariable(0).use = 1;   // written in a document only

    // Both texts come from the same unchanged state, so what differs between them is due to the
    // file kind alone.
    const std::string document = WithoutCarriageReturns(s.Text(filekind::kDocument));
    const std::string configuration = WithoutCarriageReturns(s.Text(filekind::kConfiguration));
    for (const char* piece : {"[settings]", "[DiffCS0000]", "Useer Diff CS", "[Calculations]", "Configuration =",
                              "Optionsfile =", "B-fitting =", "[cross sections]", "[mechanism]"}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(CountLinesWith(document, piece), 1);
        EXPECT_EQ(CountLinesWith(configuration, piece), 0);
    }
    for (const char* piece : {"[general]", "[OpticsBeam]", "[D1_General]", "[M7_ProdTarget]", "ThirdOrder ="}) {
        SCOPED_TRACE(piece);
        EXPECT_GE(CountLinesWith(configuration, piece), 1);
    }
}

TEST(WriteDocumentFile, WritesCalculatedValuesAsWholeNumbersOrWithFourDecimals)
{
    DocumentSession s;
    EXPECT_EQ(WithoutCarriageReturns(s.Text()).find("Calculations"), std::string::npos);   // nothing stored

    // 16 and 26 add up to the mass number 42, hence the "42S  16+" expected below.
    auto entry = std::make_unique<Ccalc>(16, 26);
    // Clears the slots not set below, which the expected line shows as 0.
    entry->ClearValues();
    entry->SetValue(0, 0.5);
    entry->SetValue(1, 1.0);
    // The expected line has this 3 in third place, so kMechanism must be index 2, between the
    // slots 1 and 3 set around it.
    entry->SetValue(Ccalc::kMechanism, 3.0);
    // Not a whole number, so it is rounded to four decimals in exponent form: 1.2346e+03. The 1.0
    // and 3.0 above come out as plain 1 and 3.
    entry->SetValue(3, 1234.5678);
    entry->SetValue(4, -2.0e-7);
    CalculatedFragments().fragments.push_back(std::move(entry));
    const std::string lf = WithoutCarriageReturns(s.Text());
    const std::size_t at = lf.find("\n{============================= Calculations ======================================}"
                                   "\n\n[Calculations]\n42S  16+ =5.0000e-01,1,3,1.2346e+03,-2.0000e-07,0,0,");
    ASSERT_NE(at, std::string::npos) << lf.substr(lf.find("[Calculations]"));
    // The calculations part closes the document, so its last cleared value is also the end of the
    // text.
    EXPECT_TRUE(lf.ends_with(",0\n"));
}

TEST(WriteDocumentFile, WritesDifferentialCrossSectionsAfterTheBlocks)
{
    DocumentSession s;
    AddCrossSections(*s.state().nuclear.crossSectionFile);
    const std::string lf = WithoutCarriageReturns(s.Text());
    // Trailing blanks count: an angle fills eight columns and a value seven, so "180" is followed
    // by five blanks and "0.125" by two.
    EXPECT_NE(lf.find("\n{============================= Useer Diff CS ======================================}\n"
                      "\n[DiffCS0000]\nCorrelatedTo=1\nFilename= \nComment= \nEx12 = 0.500 1.000\n"
                      "NofPoints  = 3\n0       12.5   \n90      3      \n180     0.125  \n"),
              std::string::npos);
    // 28 characters are the 24 key columns, " = " and one digit of the value; whatever follows on
    // the line is not compared.
    EXPECT_EQ(LineOfKey(lf, "UserDiffCS").substr(0, 28), "              UserDiffCS = 1");
    // The 46Ar entry was given no total by hand, so the comparison stops before its number.
    EXPECT_NE(lf.find("\n[cross sections]\n1     44S   = 0.0025 0 0\n2     46Ar  = "), std::string::npos);
}

TEST(WriteDocumentFile, KeepsTheLastCharactersOfALongPath)
{
    DocumentSession s;
    std::string path = "/data/";
    // 6 + 240 + 8 characters make 254. Keeping the last 199 drops the first 55, that is "/data/"
    // and 49 of the letters, while the file name survives.
    path += std::string(240, 'p') + "/run.zpp";
    ASSERT_EQ(path.size(), 254u);
    const std::string text = DocumentFileText(s.context(), path, filekind::kDocument);
    EXPECT_EQ(s.state().documentTexts.File, path.substr(path.size() - 199));
    EXPECT_EQ(LineOfKey(text, "File"), "                    File = " + path.substr(path.size() - 199));
}

TEST(WriteDocumentFile, RefusesALineLongerThanAFileHolds)
{
    DocumentSession s(false);
    BeamLine& line = CurrentBeamLine();
    // One block more than the limit, so that removing a single block further down is enough to
    // make the line writable.
    for (int i = 0; i < kMaxUserBlocks + 1; ++i)
        CreateBlock(blockkind::kDrift, nullptr, line.tail());
    // A copy, not a reference, since it is compared with the state after the refused save.
    const DocumentTexts before = s.state().documentTexts;
    test::TempDir dir;
    const Result<int> written = WriteDocumentFile(s.context(), (dir / "long.zpp").string(), filekind::kDocument);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error.code, -1);
    EXPECT_NE(written.error.message.find("300 blocks"), std::string::npos) << written.error.message;
    EXPECT_FALSE(std::filesystem::exists(dir / "long.zpp"));
    // A successful save updates BlockStructure, whereas a refused one must leave it as it was.
    EXPECT_EQ(s.state().documentTexts.BlockStructure, before.BlockStructure);

    // Deleting the block also has to unlink it from the line, otherwise the next save would still
    // count it.
    delete line.tail();
    EXPECT_TRUE(WriteDocumentFile(s.context(), (dir / "long.zpp").string(), filekind::kDocument));
}

TEST(WriteDocumentFile, AFailedSaveLeavesTheOldFileAsItWas)
{
    DocumentSession s;
    test::TempDir dir;
    const std::string kept = "Version 10.1.71\r\nthe old document\r\n";
    // The save cannot replace a folder; what the folder holds stays.
    test::WriteFile(dir / "doc.zpp" / "inside.zpp", kept);
    // A folder that does not exist cannot take the temporary file.
    const std::filesystem::path targets[] = {dir / "doc.zpp", dir / "missing" / "doc.zpp"};
    // Both failures must give an error that names the target file, whichever step of the save they
    // stop.
    for (const auto& target : targets) {
        SCOPED_TRACE(target.string());
        const Result<int> written = WriteDocumentFile(s.context(), target.string(), filekind::kDocument);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error.code, -1);
        EXPECT_NE(written.error.message.find(target.filename().string()), std::string::npos) << written.error.message;
    }
    EXPECT_EQ(test::ReadFile(dir / "doc.zpp" / "inside.zpp"), kept);
    // Counts regular files at any depth, so a leftover would show up beside the target as well as
    // inside the folder; the one expected is inside.zpp.
    int entries = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);   // no temporary file left behind

    ASSERT_TRUE(WriteDocumentFile(s.context(), (dir / "new.zpp").string(), filekind::kDocument));
    const std::string saved = test::ReadFile(dir / "new.zpp");
    // The same path has to be passed again because its name is written into the text under File.
    EXPECT_EQ(saved, DocumentFileText(s.context(), (dir / "new.zpp").string(), filekind::kDocument));
}

TEST(WriteDocumentFile, KeepsUserCrossSectionsInsideOrInTheirOwnFile)
{
    DocumentSession s;
    test::TempDir dir;
    // Makes the temporary folder the user's folder, so "mine.cs" below resolves to its
    // CrossSections subfolder.
    InitPathRecord(s.state().options.paths, dir.path().string() + "/", dir.path().string() + "/");
    std::filesystem::create_directories(dir / "CrossSections");
    // A reference to the session's own object, so the change a save makes to AttachedInside can be
    // seen here.
    CSfile& file = *s.state().nuclear.crossSectionFile;
    AddCrossSections(file);

    // Their own file inside the user's folder is written without a question.
    file.AttachedInside = 0;
    file.SetFileNameAndComment("mine.cs", "! my values");
    // Declared before the scoped installer and therefore destroyed after it, so the hooks outlive
    // their installation.
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    std::string lf = WithoutCarriageReturns(s.Text());
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "CrossSections" / "mine.cs"));
    // With the items in their own file the section header stays, followed directly by an empty
    // line.
    EXPECT_NE(lf.find("\n[cross sections]\n\n"), std::string::npos);
    EXPECT_EQ(LineOfKey(lf, "AttachedInside").substr(0, 28), "          AttachedInside = 0");

    // A file outside it needs the user's yes; a no keeps the items inside the document.
    const std::string outside = (dir / "elsewhere.cs").string();
    file.SetFileNameAndComment(outside.c_str(), nullptr);
    // Set to 0 right before the save, so the 1 checked below can only come from the refused
    // question.
    file.AttachedInside = 0;
    hooks.answers = {IDNO};
    lf = WithoutCarriageReturns(s.Text());
    // The first save asked nothing, so this single message belongs to the second one and uses up
    // the one scripted answer.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(file.AttachedInside, 1);
    EXPECT_NE(lf.find("\n[cross sections]\n1     44S   = 0.0025 0 0\n"), std::string::npos);
}
