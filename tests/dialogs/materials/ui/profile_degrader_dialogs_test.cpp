// The curved-profile and custom-shape dialogs on the fragment separator's aluminium wedge (slits -+20 mm
// around it), driven offscreen by their control ids. The wedge-angle scan runs on a stand-in whose widths
// are V-shaped in the angle (achromatic 12 mrad, monochromatic -20 mrad); the custom-shape calculation on
// one whose mean position at the last block is a + b T + c x. The main window's file dialogs are a
// stand-in that answers the profile commands with names given by the test ("" cancels).
#include "dialogs/materials/ui/TCurvedDlg.h"
#include "dialogs/materials/ui/TCustomShapeDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Component.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "options/s_paths.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "views/ui/TListWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>

using namespace zefo;
namespace fs = std::filesystem;

namespace {

void profileClick(QWidget& dlg, int id)
{
    auto* b = FindControl<QAbstractButton>(&dlg, id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
}
void profileType(QWidget& dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->selectAll();
    QTest::keyClicks(cell, text);
}
// As the user picks an entry: the list notifies its dialog.
void profileChoose(QWidget& dlg, int id, int index)
{
    auto* list = FindControl<QComboBox>(&dlg, id);
    list->setCurrentIndex(index);
    emit list->activated(index);
}
bool profileEnabled(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isEnabled(); }

class VShapedScan : public WedgeScanTransport {
public:
    explicit VShapedScan(BLOCK_Wedge& wedge) : m_wedge(wedge) {}
    bool Begin(BLOCK&, int) override { return true; }
    WedgeScanPoint Measure() override
    {
        const double a = m_wedge.GetWedgeAngle();
        WedgeScanPoint p;
        p.transmitted = true;
        p.sigmaX_mm = std::fabs(a - 12.0) + 1.0;
        p.sigmaE_MeVu = std::fabs(a + 20.0) + 1.0;
        p.reducedDispersion = 0.05 * a - 1.0;
        p.xOverP = 0.2;
        return p;
    }

private:
    BLOCK_Wedge& m_wedge;
};

class LinearShapeTransport : public CustomShapeTransport {
public:
    explicit LinearShapeTransport(BLOCK_Wedge& wedge) : m_wedge(wedge) {}
    bool Begin(BLOCK&, int) override { return true; }
    CustomShapePoint Measure() override
    {
        const double T = m_wedge.Material().ThicknessInUnit(6);
        const double x = m_wedge.Plane(0).Slit().Center();
        CustomShapePoint p;
        p.transmitted = true;
        p.positionMean = 1.0 - 4.0 * T + 0.05 * x;
        p.positionMax = p.positionMean + 0.3;
        p.positionSigma = 1.5 + 0.2 * T;
        p.energyMean = 90.0 - 10.0 * T + 0.01 * x * x;
        p.energyMax = p.energyMean + 0.5;
        p.energySigma = 0.8;
        return p;
    }

private:
    BLOCK_Wedge& m_wedge;
};

// The main window's answer to the profile file commands: the next name, or a cancelled dialog.
class FileDialogsStandIn : public QObject, public CommandTarget {
public:
    explicit FileDialogsStandIn(s_paths& paths) : CommandTarget(this), m_paths(paths)
    {
        addCommandTable().onRange(0, 65535, [this](int id) { answer(id); });
    }
    std::deque<std::string> names;
    std::vector<int> asked;

private:
    void answer(int id)
    {
        asked.push_back(id);
        const bool curved = id == 19025 || id == 19026;
        if (!curved && id != 19037 && id != 19038)
            return;
        const std::string name = names.empty() ? std::string() : names.front();
        if (!names.empty())
            names.pop_front();
        (curved ? m_paths.degraderProfileChosen : m_paths.customShapeChosen) = !name.empty();
        if (!name.empty())
            (curved ? m_paths.degraderProfileFile : m_paths.customShapeFile) = name;
    }
    s_paths& m_paths;
};

std::tm sampleMoment()
{
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 117;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

bool IsBandGreen(const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; }
bool IsCurveInk(const QColor& c) { return c.saturation() > 120 && c.value() > 60 && !IsBandGreen(c); }

struct ProfileDialogTest : ::testing::Test {
    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir dir;
    s_paths& paths = line.state().options.paths;
    FileDialogsStandIn files{paths};
    std::vector<std::string> comments;   // the comment texts the editor was given

    ProfileDialogTest()
    {
        SetMainCommandWindow(&files);
        line.wedge->SetReferenceBlock(line.focalSlits);
        paths.folderDegrader = (dir.path() / "degrader").string() + "/";
        fs::create_directories(dir.path() / "degrader");
    }
    ~ProfileDialogTest() override
    {
        SetMainCommandWindow(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TGraph*>(w) || dynamic_cast<TListWin*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string inDegrader(const char* name) const { return paths.folderDegrader + name; }

    ShapedDegraderLinks links()
    {
        ShapedDegraderLinks l = ShapedDegraderLinksOf(line.state());
        l.transport = [this] { return std::make_unique<VShapedScan>(*line.wedge); };
        l.settingsSummary = [](int) { return std::string("summary"); };
        return l;
    }
    ProfileDegraderLinks profileLinks()
    {
        ProfileDegraderLinks l;
        l.clock = [] { return sampleMoment(); };
        l.editComment = [this](std::string& text) {
            comments.push_back(text);
            text += " (edited)";
            return true;
        };
        l.shapeTransport = [this] { return std::make_unique<LinearShapeTransport>(*line.wedge); };
        return l;
    }
    template <class D>
    std::unique_ptr<D> open(BLOCK_Wedge_Dlg& geometry)
    {
        auto dlg = std::make_unique<D>(nullptr, geometry, links(), profileLinks());
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    // The wedge carries a curved profile of a 4 mrad wedge, with header texts and a comment.
    void giveWedgeAProfile(bool inside, const char* file)
    {
        BLOCK_Wedge_Dlg geometry(*line.wedge);
        auto profile = std::make_unique<CurvedProfile>();
        const CurvedProfileResult r = CalculateCurvedProfile(geometry, 4.0, 16, 150.0, 300.0, *profile);
        ProfileHeaderFacts facts;
        facts.points = 16;
        facts.x0_mm = 150.0;
        facts.l_mm = 300.0;
        facts.h_mm = r.h_mm;
        facts.e0_um = r.e0_um;
        facts.comment = "as delivered";
        const auto texts = ProfileHeaderTexts(ProfileKind::kCurved, [] { return sampleMoment(); }, facts);
        for (int k = 0; k < 7; ++k)
            profile->SetText(k, texts[static_cast<std::size_t>(k)].c_str());
        line.wedge->SetCurvedProfile(std::move(profile));
        line.wedge->SetCurvedProfileOn(inside ? 1 : 0);
        line.wedge->SetCurvedProfileFile(file);
    }
    // Ink of curves in every plot, and the slit band's lines at -+20 mm.
    void checkPlots(TGraph& graph, int plots, const char* name)
    {
        ASSERT_EQ(graph.plotCount(), plots);
        graph.resize(1200, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        const QImage shot = test::Screenshot(graph, name);
        for (int i = 0; i < plots; ++i) {
            SCOPED_TRACE(i);
            const TMyPlot& plot = *graph.Plot(i);
            const Rect& box = plot.boxOnDevice;
            ASSERT_GT(box.right - box.left, 60);
            ASSERT_GT(box.bottom - box.top, 60);
            const QRect inside(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
            EXPECT_GT(test::PixelsIn(shot, inside, IsCurveInk), 20);
            for (const double edge : {-20.0, 20.0}) {
                const double f = (edge - plot.scale.x0) / (plot.scale.x1 - plot.scale.x0);
                const int px = box.left + static_cast<int>(std::lround(f * (box.right - box.left)));
                EXPECT_GT(test::PixelsIn(shot, QRect(px - 2, box.top + 2, 5, box.bottom - box.top - 4), IsBandGreen),
                          10)
                    << edge;
            }
        }
    }
};

TEST_F(ProfileDialogTest, CurvedProfileIsCalculatedPlottedAndKept)
{
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    auto dlg = open<TCurvedDlg>(geometry);
    // The scan waits for "Run"; a fresh dialog has nothing calculated.
    EXPECT_TRUE(FindControl(dlg.get(), TProfileDegraderDlg::kRun)->isVisible());
    EXPECT_FALSE(profileEnabled(*dlg, TCurvedBaseDlg::kPlot));
    EXPECT_FALSE(profileEnabled(*dlg, TProfileDegraderDlg::kMakeCurrent));
    EXPECT_EQ(CellText(dlg.get(), TProfileDegraderDlg::kWhere), "no current profile!");

    profileChoose(*dlg, TProfileDegraderDlg::kMode, 0);   // achromatic: the scan's angle
    profileClick(*dlg, TProfileDegraderDlg::kCalculate);
    EXPECT_NEAR(dlg->scan().achromatic_mrad, 12.0, 1e-9);
    EXPECT_NEAR(dlg->AngleInUse(), 12.0, 1e-9);
    EXPECT_GT(dlg->SheetThickness_um(), 0.0);
    EXPECT_EQ(CellText(dlg.get(), TCurvedDlg::kHeight), FormatNumber("%.2f", dlg->Height_mm()));
    EXPECT_FALSE(profileEnabled(*dlg, TProfileDegraderDlg::kCalculate));
    EXPECT_TRUE(profileEnabled(*dlg, TProfileDegraderDlg::kMakeCurrent));
    EXPECT_FALSE(FindControl(dlg.get(), TProfileDegraderDlg::kRun)->isVisible());

    profileClick(*dlg, TProfileDegraderDlg::kPlotProfile);
    auto* graph = dynamic_cast<TGraph*>(dlg->lastPlot());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle().toStdString(), "Curved Profile Degrader");
    checkPlots(*graph, 2, "curved-profile-degrader");

    profileClick(*dlg, TProfileDegraderDlg::kMakeCurrent);
    ASSERT_TRUE(dlg->currentProfile().isLoaded());
    EXPECT_STREQ(dlg->currentProfile().GetText(0), "Curved profile*  Version 10.1.71   05-03-2017   14:07:09");
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), TProfileDegraderDlg::kMode)->count(), 4);
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), TProfileDegraderDlg::kMode)->currentIndex(), 3);
    EXPECT_EQ(line.wedge->GetAngleMode(), BLOCK_Wedge::kAchromatic);
    EXPECT_EQ(CellText(dlg.get(), TProfileDegraderDlg::kWhere), "= internal profile =");

    profileClick(*dlg, IDOK);
    ASSERT_TRUE(line.wedge->HasCurvedProfile());
    EXPECT_TRUE(line.wedge->IsCurvedProfileOn());
    EXPECT_EQ(line.wedge->GetCurvedProfileFileName(), nullptr);
    EXPECT_NEAR(line.wedge->GetCurvedProfile()->heightDistribution()->MaxValue(), dlg->Height_mm(), 1e-9);
}

TEST_F(ProfileDialogTest, CurvedProfileRefusesANegativeEndAndFollowsTheDimension)
{
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    auto dlg = open<TCurvedDlg>(geometry);
    profileChoose(*dlg, TProfileDegraderDlg::kMode, 1);   // monochromatic: -20 mrad thins one end below 0
    profileClick(*dlg, TProfileDegraderDlg::kCalculate);
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().text, kNegativeProfileThickness);
    EXPECT_EQ(CellText(dlg.get(), TCurvedDlg::kHeight), " ");
    EXPECT_FALSE(profileEnabled(*dlg, TProfileDegraderDlg::kMakeCurrent));

    profileChoose(*dlg, TCurvedBaseDlg::kDimension, 1);   // 32 points
    EXPECT_EQ(line.state().options.values.Distribution_NPwedge, 32);
    profileChoose(*dlg, TProfileDegraderDlg::kMode, TCurvedDlg::kModeUser);
    profileType(*dlg, TCurvedBaseDlg::kUserAngle, "3");
    ASSERT_TRUE(profileEnabled(*dlg, TProfileDegraderDlg::kCalculate));
    profileClick(*dlg, TProfileDegraderDlg::kCalculate);
    EXPECT_NEAR(dlg->AngleInUse(), 3.0, 1e-12);
    EXPECT_EQ(dlg->workingProfile().thicknessDistribution()->GetNumberOfBins(), 32);
    EXPECT_NE(CellText(dlg.get(), TCurvedDlg::kHeight), " ");
}

// A profile file whose settings line gives a point count outside 16..1024 is refused with the reader's
// code, and the dialog's current profile is erased; the wedge keeps its own until OK.
TEST_F(ProfileDialogTest, AProfileFileWithABadPointCountErasesTheCurrentProfile)
{
    giveWedgeAProfile(true, nullptr);
    const std::string good = inDegrader("good.degra");
    ASSERT_EQ(line.wedge->GetCurvedProfile()->SaveToFile(good.c_str()), CurvedProfileBase::kRead);
    for (const char* count : {"15", "1025"}) {
        SCOPED_TRACE(count);
        std::string text = test::ReadFile(good);
        const std::size_t at = text.find("; 16 ");
        ASSERT_NE(at, std::string::npos);
        text.replace(at + 2, 2, count);
        test::WriteFile(inDegrader("bad.degra"), text);

        BLOCK_Wedge_Dlg geometry(*line.wedge);
        auto dlg = open<TCurvedDlg>(geometry);
        ASSERT_TRUE(dlg->currentProfile().isLoaded());
        files.names = {"bad.degra"};
        profileClick(*dlg, TProfileDegraderDlg::kLoad);
        ASSERT_FALSE(hooks.messages.empty());
        EXPECT_EQ(hooks.messages.back().caption, "Error = -8");
        EXPECT_FALSE(dlg->currentProfile().isLoaded());
        EXPECT_EQ(FindControl<QComboBox>(dlg.get(), TProfileDegraderDlg::kMode)->count(), 3);
        EXPECT_TRUE(line.wedge->HasCurvedProfile());
    }
    // A good file is taken as the current profile.
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    auto dlg = open<TCurvedDlg>(geometry);
    dlg->currentProfile().Clear();
    files.names = {"good.degra"};
    profileClick(*dlg, TProfileDegraderDlg::kLoad);
    EXPECT_TRUE(dlg->currentProfile().isLoaded());
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), TProfileDegraderDlg::kMode)->currentIndex(), 3);
}

TEST_F(ProfileDialogTest, SwitchingToInsideErasesAnAttachedProfileAndOkRemovesIt)
{
    giveWedgeAProfile(false, "attached.degra");
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    auto dlg = open<TCurvedDlg>(geometry);
    ASSERT_TRUE(dlg->currentProfile().isLoaded());
    EXPECT_EQ(CellText(dlg.get(), TProfileDegraderDlg::kWhere), "attached.degra");
    FindControl<QAbstractButton>(dlg.get(), TProfileDegraderDlg::kInside)->click();
    EXPECT_FALSE(dlg->currentProfile().isLoaded());
    EXPECT_EQ(CellText(dlg.get(), TProfileDegraderDlg::kWhere), "no current profile!");
    profileClick(*dlg, IDOK);
    EXPECT_FALSE(line.wedge->HasCurvedProfile());
    EXPECT_TRUE(line.wedge->IsCurvedProfileOn());
    EXPECT_EQ(line.wedge->GetCurvedProfileFileName(), nullptr);
}

// Comments rewrite the attached file. A name from the document is confined to the degrader folder when
// relative; any name not chosen in a save dialog during this run asks first.
TEST_F(ProfileDialogTest, CommentsWriteOnlyWhereTheyMay)
{
    const fs::path outsideFolder = dir.path() / "outside.txt";
    const fs::path absolute = dir.path() / "elsewhere.degra";
    test::WriteFile(absolute, "keep");
    const struct {
        std::string stored;
        int answer;
        fs::path written;     // empty: nothing is written
    } cases[] = {{"../outside.txt", IDYES, dir.path() / "degrader" / "outside.txt"},
                 {absolute.string(), IDNO, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        giveWedgeAProfile(false, c.stored.c_str());
        BLOCK_Wedge_Dlg geometry(*line.wedge);
        auto dlg = open<TCurvedDlg>(geometry);
        hooks.messages.clear();
        hooks.answers.push_back(c.answer);
        profileClick(*dlg, TProfileDegraderDlg::kComments);
        ASSERT_EQ(hooks.messages.size(), 1u);
        const std::string resolved = c.written.empty() ? absolute.string() : c.written.string();
        EXPECT_EQ(hooks.messages[0].text, "Overwrite " + resolved + "?");
        EXPECT_STREQ(dlg->currentProfile().GetText(6), "comments here: as delivered (edited)");
        if (!c.written.empty()) {
            EXPECT_NE(test::ReadFile(c.written).find("as delivered (edited)"), std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists(outsideFolder));
    EXPECT_EQ(test::ReadFile(absolute), "keep");
}

// A file chosen in the save dialog of Make it as Current is the user's choice: Comments rewrite it without
// asking, and OK stores its name relative to the degrader folder.
TEST_F(ProfileDialogTest, AFileChosenThisRunIsRewrittenWithoutAsking)
{
    line.wedge->SetCurvedProfileOn(0);
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    auto dlg = open<TCurvedDlg>(geometry);
    profileChoose(*dlg, TProfileDegraderDlg::kMode, TCurvedDlg::kModeUser);
    profileType(*dlg, TCurvedBaseDlg::kUserAngle, "2");
    profileClick(*dlg, TProfileDegraderDlg::kCalculate);
    const std::string chosen = inDegrader("sets/chosen.degra");
    files.names = {chosen};
    profileClick(*dlg, TProfileDegraderDlg::kMakeCurrent);
    ASSERT_TRUE(fs::exists(chosen));
    EXPECT_EQ(paths.degraderProfileFile, "sets/chosen.degra");
    hooks.messages.clear();
    profileClick(*dlg, TProfileDegraderDlg::kComments);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_NE(test::ReadFile(chosen).find("(edited)"), std::string::npos);
    profileClick(*dlg, IDOK);
    EXPECT_STREQ(line.wedge->GetCurvedProfileFileName(), "sets/chosen.degra");
    EXPECT_FALSE(line.wedge->IsCurvedProfileOn());
}

TEST_F(ProfileDialogTest, CustomShapeIsCalculatedPlottedAndFitted)
{
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    auto dlg = open<TCustomShapeDlg>(geometry);
    EXPECT_FALSE(FindControl(dlg.get(), TCurvedBaseDlg::kUserAngle) &&
                 FindControl(dlg.get(), TCurvedBaseDlg::kUserAngle)->isVisible());
    // Fit bounds 10 % of the opening inside the slits; a0 the wedge's thickness in mm, read-only.
    EXPECT_EQ(CellText(dlg.get(), TCustomShapeDlg::kFitLeft), "-16");
    EXPECT_EQ(CellText(dlg.get(), TCustomShapeDlg::kFitRight), "16");
    EXPECT_TRUE(FindControl<QLineEdit>(dlg.get(), TCustomShapeDlg::kCoefficient0)->isReadOnly());

    profileType(*dlg, TProfileDegraderDlg::kX0, "20");
    profileType(*dlg, TProfileDegraderDlg::kL, "40");
    profileChoose(*dlg, TProfileDegraderDlg::kMode, 0);
    profileClick(*dlg, TProfileDegraderDlg::kCalculate);
    const CustomShapeCalculation& calc = dlg->calculation();
    ASSERT_TRUE(calc.HasResults());
    const distribution& t = *calc.Result(kResultThickness);
    const double T0 = line.wedge->Material().ThicknessInUnit(6);
    for (int i = 0; i <= t.GetNumberOfBins(); i += 4)
        EXPECT_NEAR(t.GetBin(i), T0 + 0.0125 * t.GetX(i), 1e-6) << t.GetX(i);
    auto* graph = dynamic_cast<TGraph*>(dlg->lastPlot());
    ASSERT_NE(graph, nullptr);
    checkPlots(*graph, 5, "custom-shape-degrader");

    profileClick(*dlg, TProfileDegraderDlg::kMakeCurrent);
    ASSERT_TRUE(dlg->currentProfile().isLoaded());
    EXPECT_STREQ(dlg->currentProfile().GetText(4), "NP      X0      L       E0 (as it was created)");
    ASSERT_TRUE(profileEnabled(*dlg, TCustomShapeDlg::kFit));

    // Refused fits change nothing.
    const std::string a1 = CellText(dlg.get(), TCustomShapeDlg::kCoefficient0 + 1);
    const struct {
        int orderIndex;
        const char* left;
        const char* right;
        const char* message;
    } refused[] = {{3, "-20", "-7.5", kNotEnoughFitPoints},
                   {1, "5", "5", kReversedFitBounds},
                   {0, "-15", "15abc", "\"15abc\" is not accepted"}};   // was a bound of 15
    for (const auto& r : refused) {
        SCOPED_TRACE(r.right);
        profileChoose(*dlg, TCustomShapeDlg::kOrder, r.orderIndex);
        profileType(*dlg, TCustomShapeDlg::kFitLeft, r.left);
        profileType(*dlg, TCustomShapeDlg::kFitRight, r.right);
        profileClick(*dlg, TCustomShapeDlg::kFit);
        ASSERT_FALSE(hooks.messages.empty());
        EXPECT_NE(hooks.messages.back().text.find(r.message), std::string::npos) << hooks.messages.back().text;
        EXPECT_EQ(CellText(dlg.get(), TCustomShapeDlg::kCoefficient0 + 1), a1);
    }
    // The shape is a straight line: order 1 finds it; a2..a4 are hidden and 0.
    profileChoose(*dlg, TCustomShapeDlg::kOrder, 0);
    for (int k = 2; k < 5; ++k) {
        EXPECT_FALSE(FindControl(dlg.get(), TCustomShapeDlg::kCoefficient0 + k)->isVisible());
        EXPECT_EQ(CellText(dlg.get(), TCustomShapeDlg::kCoefficient0 + k), "0");
    }
    profileType(*dlg, TCustomShapeDlg::kFitLeft, "-15");
    profileType(*dlg, TCustomShapeDlg::kFitRight, "15");
    profileClick(*dlg, TCustomShapeDlg::kFit);
    EXPECT_NEAR(ParseLeadingDouble(CellText(dlg.get(), TCustomShapeDlg::kCoefficient0 + 1).c_str()), 0.0125, 1e-6);
    EXPECT_NEAR(ParseLeadingDouble(CellText(dlg.get(), TCustomShapeDlg::kCoefficient0).c_str()), T0, 1e-4);
    profileClick(*dlg, IDOK);
    EXPECT_EQ(line.wedge->Polynomial().order, 1);
    EXPECT_NEAR(line.wedge->Polynomial().a[1], 0.0125, 1e-6);
    EXPECT_EQ(line.wedge->Polynomial().a[3], 0.0);
    EXPECT_TRUE(line.wedge->HasCustomShape());
}

} // namespace
