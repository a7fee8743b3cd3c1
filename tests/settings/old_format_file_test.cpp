#include "beamline/line_in_force.h"
#include "settings/old_format_file.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "nucdata/CIngradient.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "settings/DocumentText.h"
#include "settings/document_check.h"
#include "settings/document_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using test::DocumentSession;

namespace {

BeamLine& LineOf(DocumentSession& s) { return CurrentBeamLine(s.state().lineSetup); }

std::string Letters(DocumentSession& s)
{
    std::string letters;
    for (BLOCK* b = LineOf(s).StripperAsBlock()->GetNext(); b; b = b->GetNext())
        letters += b->GetLetter();
    return letters;
}

BLOCK* UserBlock(DocumentSession& s, int n)   // n from 1
{
    BLOCK* b = LineOf(s).StripperAsBlock();
    for (int i = 0; i < n && b; ++i)
        b = b->GetNext();
    return b;
}

Result<int> Convert(DocumentSession& s, const std::string& text, int mode = oldformat::kDocument)
{
    DocumentText file("old.zuv", "Version 5.12\n" + text);
    return ReadOldFormatFile(s.context(), file, mode, 5);
}

// An old document as the older generation wrote it, in the order of its sections.
const char* const kOldDocument =
    "[options]\n"
    "NP simple          = 64\n"
    "Charge states      = No\n"
    "Cross section      = File\n"
    "Cross Section      = 1\n"
    "Target Q           = 2\n"
    "Wedge  Q           = 3\n"
    "Delta peak         = 1\n"
    "[general]\n"
    "Title              = An old run  ; comment\n"
    "[beam]\n"
    "A,Z,Q              = 48Ca20+\n"
    "Energy             = 140.5\n"
    "Intensity          = 10 pnA\n"
    "[target&wedge]\n"
    "Target contents    = 0,4,1\n"
    "Target contents    = 2,8,3,15.999\n"
    "Target contents    = 1,0,1\n"
    "Target thickness   = 1,500,1.85,0,0\n"
    "Wedge contents     = 0,13,1\n"
    "Wedge thickness    = 1,1000,2.7,0,0\n"
    "Defect of Wedge    = 1,2.5\n"
    "Angle Instr.Wedge  = 4.5\n"
    "[settings]\n"
    "Settings on A,Z    = 44S16+\n"
    "Brho1              = 3.25\n"
    "Brho2              = 2.75\n"
    "[mechanism]\n"
    "Sigma0             = 95.5\n"
    "[slits]\n"
    "Slits intermediate = -30,40,12\n"
    "Slits first focus(wedge) = -10,10\n"
    "[acceptances]\n"
    "Theta target acceptance = 25\n"
    "[optics]\n"
    "Ra1                = 2.5\n"
    "L target-wedge     = 6.2\n"
    "D1X                = 1.7\n"
    "X1T                = -0.4\n"
    "[wien_filter]\n"
    "Wien filter        = Enable\n"
    "Selection plane    = Y\n"
    "E_F                = 2200\n"
    "[materials]\n"
    "#03 material Cont. = 0,14,1\n"
    "#03 thickness      = 1,300,2.33,0,0\n"
    "[cross sections]\n"
    "1  44S      = 0.125\n"
    "2  43P      = 0.5\n";

} // namespace

TEST(ReadOldFormatFile, ConvertsADocumentIntoTheOldFixedLine)
{
    DocumentSession s;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ASSERT_TRUE(Convert(s, kOldDocument));

    EXPECT_EQ(Letters(s), "DWDNMMMMMMM");
    Session& st = s.state();
    const s_option& o = st.options.option;
    EXPECT_EQ(st.options.values.Distribution_NPsimple, 64);
    EXPECT_EQ(o.Display_ChargeState, 0) << "\"No\" at the end of a line is the caption \"No \"";
    EXPECT_EQ(o.Display_CrossSection_FitFile, 1) << "key \"Cross section\"";
    EXPECT_EQ(o.Mechanism_CrossSection, 1) << "key \"Cross Section\": matching is case-sensitive";
    EXPECT_EQ(o.deltaPeak, 1);
    EXPECT_EQ(st.options.paths.commentText, "An old run");

    const Cproj& beam = *st.lineSetup.projectile;
    EXPECT_EQ(beam.GetZ(), 20);
    EXPECT_EQ(beam.GetA(), 48);
    EXPECT_DOUBLE_EQ(beam.GetEnergy(), 140.5);
    EXPECT_EQ(beam.GetIntensityUnit(), 1);
    EXPECT_DOUBLE_EQ(beam.GetIntensityValue(), 10.0);
    EXPECT_EQ(st.lineSetup.settingFragment->GetZ(), 16);
    EXPECT_EQ(st.lineSetup.settingFragment->GetA(), 44);

    // Ingredient 2 of the target: Z 8, 3 atoms, mass 15.999; an atomic number of 0 becomes 1.
    const Compound& target = LineOf(s).TargetBlock()->Material();
    ASSERT_NE(target.Ingredient(2), nullptr);
    EXPECT_TRUE(target.Ingredient(2)->IsUsed());
    EXPECT_EQ(target.Ingredient(2)->GetZ(), 8);
    EXPECT_EQ(target.Ingredient(2)->GetAtoms(), 3);
    EXPECT_NEAR(target.Ingredient(2)->GetMass(), 15.999, 1e-9);
    EXPECT_EQ(target.Ingredient(1)->GetZ(), 1);
    EXPECT_DOUBLE_EQ(target.GetDensity(), 1.85);

    auto& d1 = static_cast<BLOCK_D&>(*UserBlock(s, 1));
    auto& wedge = static_cast<BLOCK_Wedge&>(*UserBlock(s, 2));
    auto& d2 = static_cast<BLOCK_D&>(*UserBlock(s, 3));
    auto& wien = static_cast<BLOCK_Wien&>(*UserBlock(s, 4));
    EXPECT_STREQ(wedge.GetName(), "Wedge");
    EXPECT_STREQ(wien.GetName(), "Wien");
    EXPECT_EQ(wedge.Material().Ingredient(0)->GetZ(), 13);
    EXPECT_DOUBLE_EQ(wedge.Material().GetThicknessDefect(), 2.5);
    EXPECT_DOUBLE_EQ(d1.GetRigidity(), 3.25);
    EXPECT_DOUBLE_EQ(d2.GetRigidity(), 2.75);
    EXPECT_DOUBLE_EQ(d1.GetRadius(), 2.5);
    EXPECT_DOUBLE_EQ(d1.GetField(), 3.25 / 2.5);   // the rigidity comes before the radius in the file
    EXPECT_DOUBLE_EQ(d1.GetLength(true), 6.2);
    EXPECT_DOUBLE_EQ(d1.OwnMatrix()(0, 5), 1.7);
    EXPECT_DOUBLE_EQ(d1.OwnMatrix()(0, 1), -0.4);
    EXPECT_EQ(d1.GetChargeState(), 2);
    EXPECT_EQ(d2.GetChargeState(), 3);
    EXPECT_EQ(wien.GetChargeState(), 3);
    EXPECT_TRUE(wien.IsEnabled());
    EXPECT_EQ(wien.GetSelectionPlane(), 1);
    EXPECT_DOUBLE_EQ(wien.GetElectricField(), 2200.0);
    EXPECT_DOUBLE_EQ(d1.Plane(0).GetAngularAcceptance(), 25.0);

    // Slits: the X edges of the pair, the third number opens Y symmetrically; a pair without its third
    // number is ignored (the dipoles start 500 mm wide).
    EXPECT_DOUBLE_EQ(d1.Plane(0).Slit().GetLeftEdge(), -30.0);
    EXPECT_DOUBLE_EQ(d1.Plane(0).Slit().GetRightEdge(), 40.0);
    EXPECT_DOUBLE_EQ(d1.Plane(1).Slit().GetLeftEdge(), -12.0);
    EXPECT_DOUBLE_EQ(d1.Plane(1).Slit().GetRightEdge(), 12.0);
    EXPECT_DOUBLE_EQ(d2.Plane(0).Slit().GetRightEdge(), 500.0);
    EXPECT_FALSE(LineOf(s).TargetBlock()->Plane(0).Slit().IsShown());

    auto& material3 = static_cast<BLOCK_Compound&>(*UserBlock(s, 7));
    EXPECT_EQ(material3.Material().Ingredient(0)->GetZ(), 14);
    EXPECT_DOUBLE_EQ(material3.Material().GetDensity(), 2.33);

    const CSfile& cs = *st.nuclear.crossSectionFile;
    EXPECT_DOUBLE_EQ(cs.CrossSectionOf(Celement("44S"), -1), 0.125);
    EXPECT_DOUBLE_EQ(cs.CrossSectionOf(Celement("43P"), -1), 0.5);
}

TEST(ReadOldFormatFile, ValueFormsOfOneLine)
{
    // The value of a line with its exact ending; unit -1: the unit held before (pps, 2).
    struct Row { const char* what; const char* line; double intensity; int unit; };
    const Row rows[] = {
        {"number and unit", "Intensity = 10 pnA\n", 10.0, 1},
        {"number alone keeps the unit", "Intensity = 10\n", 10.0, 2},
        {"number, blank and nothing else", "Intensity = 10 \n", 0.0, 2},
        {"kW at the very end of the file", "Intensity = 10 kW", 10.0, 3},
        {"kW at the end of a line", "Intensity = 10 kW\n", 10.0, 3},
        {"kW, a blank and a comment", "Intensity = 10 kW ; beam power\n", 10.0, 3},
        {"unknown unit", "Intensity = 10 mA\n", 0.0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentSession s;
        Cproj& beam = *s.state().lineSetup.projectile;
        beam.SetIntensity(3.0, 2);
        ASSERT_TRUE(Convert(s, std::string("[beam]\n") + row.line));
        EXPECT_EQ(beam.GetIntensityUnit(), row.unit);
        EXPECT_DOUBLE_EQ(beam.GetIntensityValue(), row.intensity);
    }

    struct Switch { const char* line; int expected; };
    const Switch switches[] = {
        {"Charge states = No", 0}, {"Charge states = No\n", 0}, {"Charge states = No \n", 0},
        {"Charge states = Yes\n", 1}, {"Charge states = Nope\n", 1},
    };
    for (const Switch& row : switches) {
        SCOPED_TRACE(row.line);
        DocumentSession s;
        s.state().options.option.Display_ChargeState = 1 - row.expected;
        ASSERT_TRUE(Convert(s, std::string("[options]\n") + row.line));
        EXPECT_EQ(s.state().options.option.Display_ChargeState, row.expected);
    }
}

TEST(ReadOldFormatFile, AConfigurationReadsOnlyItsSections)
{
    DocumentSession s;
    Session& st = s.state();
    st.options.option.Mechanism_Reaction = 3;
    st.options.values.Momentum_Sigma0 = 77.0;
    const Compound& target = LineOf(s).TargetBlock()->Material();
    const int targetZ = target.Ingredient(0)->GetZ();
    const double targetThickness = target.GetThickness();
    const double energyBefore = st.lineSetup.projectile->GetEnergy();
    ASSERT_TRUE(Convert(s, kOldDocument, oldformat::kConfiguration));

    EXPECT_EQ(Letters(s), "DWDNMMMMMMM");
    EXPECT_EQ(st.options.option.Mechanism_Reaction, 3);
    EXPECT_DOUBLE_EQ(st.options.values.Momentum_Sigma0, 77.0);
    EXPECT_EQ(target.Ingredient(0)->GetZ(), targetZ);
    EXPECT_FALSE(target.Ingredient(2) && target.Ingredient(2)->IsUsed());
    EXPECT_DOUBLE_EQ(target.GetThickness(), targetThickness);
    EXPECT_DOUBLE_EQ(st.lineSetup.projectile->GetEnergy(), energyBefore);
    // The sections of both kinds are read.
    EXPECT_EQ(st.options.paths.commentText, "An old run");
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D*>(UserBlock(s, 1))->GetRadius(), 2.5);
    EXPECT_TRUE(UserBlock(s, 4)->IsEnabled());
    EXPECT_EQ(st.options.option.Display_CrossSection_FitFile, 1);
}

TEST(ReadOldFormatFile, SectionsInAnyOrderAreRead)
{
    // The file ends inside [optics], which comes before [general] in the old tables; [general] is read all
    // the same.
    DocumentSession s;
    ASSERT_TRUE(Convert(s, "[general]\nTitle = reordered\n[optics]\nRa2 = 4.5\n"));
    EXPECT_EQ(s.state().options.paths.commentText, "reordered");
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D*>(UserBlock(s, 3))->GetRadius(), 4.5);
}

TEST(ReadOldFormatFile, WarnsWhenTheNewAcceptanceIsMuchWider)
{
    // The first dipole's dispersion (x|d) = 10 mm/% reaches every slit behind it: the narrowest, 40 mm wide, passes 40 mm / 10 mm/% = 4 %. The old file gave
    // +-1.5 %, that is 3 % in full.
    struct Row { const char* what; const char* oldAcceptance; int messages; };
    const Row rows[] = {
        {"1.5 % of old: much narrower", "Maximal momentum accept = 1.5\n", 1},
        {"2 % of old: as wide", "Maximal momentum accept = 2\n", 0},
        {"no old value: nothing to compare", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentSession s;
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        ASSERT_TRUE(Convert(s, std::string("[slits]\nSlits intermediate = -20,20,20\n[acceptances]\n") +
                                   row.oldAcceptance + "[optics]\nD1X = 10\n"));
        ASSERT_EQ(static_cast<int>(hooks.messages.size()), row.messages);
        if (row.messages == 1) {
            EXPECT_EQ(hooks.messages[0].caption, "Converting old format file");
            EXPECT_EQ(hooks.messages[0].text, "The new momentum acceptance\n\ris equal to 4.00% instead\n\r"
                                              "of 3.00% (old value).\n\rPlease check momentum slits!");
            EXPECT_EQ(hooks.messages[0].style & MB_ICONINFORMATION, MB_ICONINFORMATION);
        }
    }
}

TEST(ReadOldFormatFile, RefusesDamagedFilesAndChangesNothing)
{
    struct Row { const char* what; std::string text; const char* inMessage; };
    const Row rows[] = {
        {"binary", std::string("[options]\nNP simple = 64\n\0\x01\x02", 26), "line 4"},
        {"no old section", "just some text\n= 5\n", "none of the sections"},
        {"absurd point count", "[options]\nNP charge states = 99999999999\n", "line 3:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentSession s;
        const std::string before = s.Text();
        const Result<int> result = Convert(s, row.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error.code, kUnreadableDocument);
        EXPECT_NE(result.error.message.find(row.inMessage), std::string::npos) << result.error.message;
        EXPECT_EQ(s.Text(), before);
    }
}

TEST(ReadOldFormatFile, ObjectSlitsAreCentredWithTheirWidthKept)
{
    DocumentSession s;
    ASSERT_TRUE(Convert(s, "[slits]\nSlits intermediate = -30,10,5\nSlits second focus(wien) = -8,2,0\n"
                           "[object]\nX Slits intermediate = -34\n"));
    const s_slit_one& x = UserBlock(s, 1)->Plane(0).Slit();
    EXPECT_DOUBLE_EQ(x.GetLeftEdge(), -22.0) << "the jaw at -34 and the edge at 10: 44 mm wide";
    EXPECT_DOUBLE_EQ(x.GetRightEdge(), 22.0);
    // The Wien filter's Y slit takes the half width of its X slit.
    const BLOCK* wien = UserBlock(s, 4);
    EXPECT_DOUBLE_EQ(wien->Plane(0).Slit().GetRightEdge(), 5.0);
    EXPECT_DOUBLE_EQ(wien->Plane(1).Slit().GetLeftEdge(), -5.0);
    EXPECT_DOUBLE_EQ(wien->Plane(1).Slit().GetRightEdge(), 5.0);

    // Without [object] the edges stay where the file put them.
    DocumentSession t;
    ASSERT_TRUE(Convert(t, "[slits]\nSlits intermediate = -30,10,5\n"));
    EXPECT_DOUBLE_EQ(UserBlock(t, 1)->Plane(0).Slit().GetLeftEdge(), -30.0);
}
