// The four decay calculators on the installed data, driven by their control ids: what they show, how the
// settings follow the controls at once, what Quit puts back, and when the settings file is written.
#include "decay_fixture.h"

#include "nucdata/Celement.h"
#include "dialogs/plotoptions/ui/plot_type_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "radioactivity/AlphaDecayCells.h"
#include "radioactivity/ClusterDecayCells.h"
#include "radioactivity/ProtonDecayCells.h"
#include "radioactivity/SpontaneousFissionCells.h"
#include "radioactivity/ui/TAlphaDecayDlg.h"
#include "radioactivity/ui/TClusterRADlg.h"
#include "radioactivity/ui/TProtonRADlg.h"
#include "radioactivity/ui/TSpontaneousDlg.h"
#include "radioactivity/ui/decay_dialog_controls.h"
#include "radioactivity/ui/radioactivity_registrations.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QComboBox>
#include <QLabel>

#include <functional>
#include <memory>

using namespace zefo;
using test::DecayDialogTest;

namespace {

constexpr int kQuit = 2;

} // namespace

TEST_F(DecayDialogTest, AlphaDecayOfPolonium212AndTheModelInForce)
{
    option().AlphaDecay_Model = 0;
    Celement polonium("212Po");
    TAlphaDecayDlg dlg(nullptr, state(), polonium);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Alpha decay");
    EXPECT_EQ(text(dlg, decaycell::kMassLabel), "AME2020 (database) + LDM#2");
    EXPECT_EQ(text(dlg, alphacell::kQ), "8.954");
    EXPECT_EQ(text(dlg, alphacell::kQminusCB), "-13.052");
    EXPECT_EQ(text(dlg, alphacell::kModelFirst + 1), "3.1e-07");
    EXPECT_EQ(text(dlg, alphacell::kModelFirst + 2), "2.5e-07");
    EXPECT_EQ(text(dlg, alphacell::kModelFirst + 3), "4.9e-07");
    EXPECT_EQ(text(dlg, alphacell::kMeasured), "2.9e-07");
    EXPECT_FALSE(shown(dlg, decaycell::kBoundPicture));
    EXPECT_FALSE(shown(dlg, decaycell::kUnboundPicture));
    EXPECT_TRUE(IsChecked(&dlg, alphacell::kRadioFirst));

    // The radio button of model 2 changes the program's model at once.
    click(dlg, alphacell::kRadioFirst + 2);
    EXPECT_EQ(option().AlphaDecay_Model, 2);
    EXPECT_EQ(text(dlg, alphacell::kModel), "2");
    EXPECT_EQ(text(dlg, alphacell::kFinal), "2.5e-07");
    // A new nucleus in the cells is calculated at once.
    click(dlg, TCNSDlg::kZUp);   // 213At
    EXPECT_EQ(text(dlg, entrycell::kZ), "85");
    EXPECT_NE(text(dlg, alphacell::kQ), "8.954");
    dlg.reject();   // Quit
    EXPECT_EQ(option().AlphaDecay_Model, 0);
    EXPECT_FALSE(settingsWritten());
    EXPECT_EQ(polonium.GetZ(), 84) << "the dialog never writes its nucleus";
}

TEST_F(DecayDialogTest, OkWritesTheSettingsFileOnlyWithMakeItDefault)
{
    for (const bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        option().AlphaDecay_Model = 0;
        Celement polonium("212Po");
        TAlphaDecayDlg dlg(nullptr, state(), polonium);
        dlg.show();
        click(dlg, alphacell::kRadioFirst + 3);
        SetChecked(&dlg, kMakeDefaultBox, makeDefault);
        EXPECT_FALSE(settingsWritten()) << "nothing goes to the file before OK";
        dlg.accept();
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(option().AlphaDecay_Model, 3) << "OK keeps the model";
        EXPECT_EQ(settingsWritten(), makeDefault);
    }
}

TEST_F(DecayDialogTest, SpontaneousFissionOfCalifornium252)
{
    option().SpontaneousFission_Model = 4;
    Celement californium("252Cf");
    TSpontaneousDlg dlg(nullptr, state(), californium);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Spontaneous Fission");
    EXPECT_EQ(text(dlg, fissioncell::kQsymmetric), "231.65");
    EXPECT_EQ(text(dlg, fissioncell::kZ2overA), "38.1");
    EXPECT_EQ(text(dlg, fissioncell::kFormula), "Max");
    EXPECT_TRUE(IsChecked(&dlg, fissioncell::kRadioFirst + 4));
    for (int id = fissioncell::kFormulaFirst; id <= fissioncell::kFormulaLast; ++id)
        EXPECT_TRUE(shown(dlg, id)) << id;
    click(dlg, fissioncell::kRadioFirst + 5);
    EXPECT_EQ(option().SpontaneousFission_Model, 5);
    EXPECT_EQ(text(dlg, fissioncell::kFormula), "IJMPE");
    EXPECT_EQ(text(dlg, fissioncell::kFinal_s), text(dlg, fissioncell::kFormulaFirst + 5));
    click(dlg, kQuit);
    EXPECT_EQ(option().SpontaneousFission_Model, 4);
}

TEST_F(DecayDialogTest, ProtonRadioactivityOfLutetium151)
{
    option().ProtonDecay_Radius = 1.17;
    option().ProtonDecay_Code = 1;
    Celement lutetium("151Lu");
    TProtonRADlg dlg(nullptr, state(), lutetium);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Proton Radioactivity");
    EXPECT_EQ(text(dlg, protoncell::kS1p), "-1.241");
    EXPECT_EQ(text(dlg, protoncell::kS2p), "0.938");
    EXPECT_EQ(text(dlg, TProtonRADlg::kRadiusCell), "1.17");
    EXPECT_TRUE(IsChecked(&dlg, TProtonRADlg::kProtonCode));
    EXPECT_TRUE(shown(dlg, protoncell::kBound2pPicture));
    EXPECT_FALSE(shown(dlg, protoncell::kUnbound2pPicture));
    EXPECT_FALSE(shown(dlg, decaycell::kBoundPicture));
    EXPECT_TRUE(shown(dlg, protoncell::kWidth1pFirst));
    EXPECT_FALSE(shown(dlg, protoncell::kWidth2pFirst));
    EXPECT_EQ(text(dlg, protoncell::kFinal), "1.5e-02");
    const std::string width0 = text(dlg, protoncell::kWidth1pFirst);
    EXPECT_NE(width0, " ");

    // Every control goes to the settings at once.
    choose(dlg, TProtonRADlg::kL1p, 3);   // L = 2
    choose(dlg, TProtonRADlg::kUse, 1);
    click(dlg, TProtonRADlg::kTunnelCode);
    EXPECT_EQ(option().ProtonDecay_L_1p, 3);
    EXPECT_EQ(option().ProtonDecay_Use, 1);
    EXPECT_EQ(option().ProtonDecay_Code, 0);
    EXPECT_NE(text(dlg, protoncell::kFinal), "1.5e-02");

    // A radius of 0 leaves no widths: blank cells, not those of the radius before.
    type(dlg, TProtonRADlg::kRadiusCell, "0");
    EXPECT_EQ(option().ProtonDecay_Radius, 0.0);
    for (int L = 0; L < protoncell::kTableL; ++L) {
        EXPECT_EQ(text(dlg, protoncell::kWidth1pFirst + L), " ") << L;
        EXPECT_EQ(text(dlg, protoncell::kHalfLife1pFirst + L), " ") << L;
    }
    EXPECT_EQ(text(dlg, protoncell::kFinal), " ");

    // A radius out of range says so and keeps the last good one.
    type(dlg, TProtonRADlg::kRadiusCell, "1.3");
    EXPECT_EQ(option().ProtonDecay_Radius, 1.3);
    const std::size_t boxes = hooks.messages.size();
    type(dlg, TProtonRADlg::kRadiusCell, "25");
    ASSERT_EQ(hooks.messages.size(), boxes + 1);
    EXPECT_EQ(hooks.messages.back().caption, "Check cells!");
    EXPECT_NE(hooks.messages.back().text.find("25"), std::string::npos);
    EXPECT_EQ(option().ProtonDecay_Radius, 1.3);
    EXPECT_EQ(text(dlg, TProtonRADlg::kRadiusCell), "1.3");

    dlg.reject();
    EXPECT_EQ(option().ProtonDecay_Radius, 1.17);
    EXPECT_EQ(option().ProtonDecay_L_1p, 0);
    EXPECT_EQ(option().ProtonDecay_L_2p, 1);
    EXPECT_EQ(option().ProtonDecay_Use, 0);
    EXPECT_EQ(option().ProtonDecay_Code, 1);
    EXPECT_FALSE(settingsWritten());
}

TEST_F(DecayDialogTest, ClusterRadioactivityAndWhatQuitPutsBack)
{
    const s_option before = option();
    Celement radium("223Ra");
    Celement chosen("14C");
    int choices = 0;
    TClusterRADlg dlg(nullptr, state(), radium, {}, [&](QWidget*, Celement& cluster) {
        ++choices;
        cluster = chosen;
        return true;
    });
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Cluster Radioactivity");
    EXPECT_EQ(text(dlg, clustercell::kCluster), "12C");   // the settings' default cluster
    EXPECT_EQ(text(dlg, TClusterRADlg::kExcitationCell), "0");
    EXPECT_EQ(text(dlg, TClusterRADlg::kRadiusCell), "1.02");

    click(dlg, TClusterRADlg::kChooseButton);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(text(dlg, clustercell::kCluster), "14C");
    EXPECT_EQ(text(dlg, clustercell::kResidue), "209Pb");
    EXPECT_EQ(text(dlg, clustercell::kQ), "31.83");
    EXPECT_TRUE(shown(dlg, clustercell::kLogHalfLife));
    EXPECT_NEAR(std::stod(text(dlg, clustercell::kLogHalfLife)), 14.18, 0.05);

    // The radius and code change the settings at once; a far radius still computes.
    type(dlg, TClusterRADlg::kRadiusCell, "2.5");
    click(dlg, TClusterRADlg::kTunnelCode);
    EXPECT_EQ(option().ClusterEmission_Radius, 2.5);
    EXPECT_EQ(option().ClusterEmission_Code, 0);
    EXPECT_NE(text(dlg, clustercell::kLogHalfLife), " ");
    // A negative excitation energy is taken and lowers Q; one out of range is refused.
    type(dlg, TClusterRADlg::kExcitationCell, "-1.5");
    EXPECT_EQ(text(dlg, clustercell::kQ), "30.33");
    type(dlg, TClusterRADlg::kExcitationCell, "500");
    EXPECT_EQ(hooks.messages.back().caption, "Check cells!");
    EXPECT_EQ(dlg.ExcitationEnergy_MeV(), -1.5);
    EXPECT_EQ(text(dlg, clustercell::kQ), "30.33");

    click(dlg, kQuit);
    EXPECT_EQ(option().ClusterEmission_Code, before.ClusterEmission_Code);
    EXPECT_EQ(option().ClusterEmission_Radius, before.ClusterEmission_Radius);
    EXPECT_EQ(option().ClusterEmission_Z_cluster, before.ClusterEmission_Z_cluster);
    EXPECT_EQ(option().ClusterEmission_A_cluster, before.ClusterEmission_A_cluster);
}

TEST_F(DecayDialogTest, ClusterWithoutAResidueAndOkKeepingTheCluster)
{
    Celement carbon("12C");
    TClusterRADlg dlg(nullptr, state(), carbon, {}, [](QWidget*, Celement& cluster) {
        cluster = Celement("4He");
        return true;
    });
    dlg.show();
    // 12C from a parent of Z <= 6: "wrong", no Q values, no half-life, the unbound picture.
    EXPECT_EQ(text(dlg, clustercell::kResidue), "wrong");
    EXPECT_EQ(text(dlg, clustercell::kQ), " ");
    EXPECT_FALSE(shown(dlg, clustercell::kLogHalfLife));
    EXPECT_TRUE(shown(dlg, decaycell::kUnboundPicture));
    EXPECT_FALSE(shown(dlg, decaycell::kBoundPicture));

    click(dlg, TClusterRADlg::kChooseButton);
    EXPECT_EQ(text(dlg, clustercell::kResidue), "8Be");
    dlg.accept();
    EXPECT_EQ(option().ClusterEmission_Z_cluster, 2);
    EXPECT_EQ(option().ClusterEmission_A_cluster, 4);
    EXPECT_FALSE(settingsWritten());
}

TEST_F(DecayDialogTest, HelpAndPlotSayWhatIsMissing)
{
    Celement polonium("212Po");
    TAlphaDecayDlg dlg(nullptr, state(), polonium);
    dlg.show();
    // No documentation address is published: the box says so; a calculator made without its plot says so.
    click(dlg, kHelpButton);
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().caption, "No web address");
    click(dlg, 7374);
    EXPECT_NE(hooks.messages.back().text.find("not built yet"), std::string::npos);

    int plots = 0;
    TSpontaneousDlg fission(nullptr, state(), polonium, {[&](QWidget*) { ++plots; }});
    fission.show();
    click(fission, 7374);
    EXPECT_EQ(plots, 1);
    fission.reject();
    dlg.reject();
}

// The calculators as the main menu opens them, through the registry: "Plot" asks its family's plot type
// with the calculator as parent (the first list offers the family's models), and the answer, a map, opens
// a window beside the calculator, its child, with coloured cells of the model half-lives.
TEST_F(DecayDialogTest, RegisteredCalculatorsChartTheirHalfLives)
{
    DialogRegistry registry;
    RegisterRadioactivityDialogs(registry);
    RegisterPlotTypeDialogs(registry);
    // The alpha map of the first formula (the model before it is a table this session has not read); the
    // fission formula 1 is given for even-even nuclei only.
    struct Row {
        const char* what;
        int resource;
        const char* firstModel;
        int model, cells;
    };
    const Row rows[] = {{"alpha decay", TAlphaDecayDlg::kResource, "0 - database: P.Divovi", 1, 100},
                        {"spontaneous fission", TSpontaneousDlg::kResource, "formula 1 [NPA759(05)64]", 0, 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(registry.Open(row.resource, {nullptr, state()}), IDOK);
        Dialog* calculator = registry.OpenDialog(row.resource);
        ASSERT_NE(calculator, nullptr);
        int asked = 0;
        QWidget* askedParent = nullptr;
        std::string offered;
        test::WhenModalShows([&](QWidget* modal) {
            auto* question = dynamic_cast<Dialog*>(modal);
            ASSERT_NE(question, nullptr);
            asked = question->resourceId();
            askedParent = modal->parentWidget();
            offered = FindControl<QComboBox>(modal, TPlotCS2DB_Dlg::kFirstList)->itemText(0).toStdString();
            answerWithMap(*modal, row.model, 90, 100);
        });
        click(*calculator, 7374);
        EXPECT_EQ(asked, TPlotCS2DB_Dlg::kResource);
        EXPECT_EQ(askedParent, calculator);
        EXPECT_EQ(offered, row.firstModel);
        const QList<TGraph*> windows = calculator->findChildren<TGraph*>();
        ASSERT_EQ(windows.size(), 1);
        TGraph& graph = *windows[0];
        TMyPlot& plot = *graph.Plot(0);
        EXPECT_EQ(plot.kind, kPlotChart);
        EXPECT_GT(plot.count(), row.cells);   // nuclei of Z = 90..100 with a model half-life
        graph.resize(1000, 760);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        const QImage shot = test::Screenshot(graph, std::string("decay-calculator-map-") + std::to_string(row.resource));
        const Rect& box = plot.boxOnDevice;
        EXPECT_GT(test::PixelsIn(shot, QRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
                                 [](const QColor& c) { return c.saturation() > 120 && c.value() > 60; }),
                  50 * row.cells);   // the cells, coloured by their half-lives
        registry.Close(row.resource);
        QApplication::processEvents();
    }
    EXPECT_TRUE(hooks.messages.empty());
}

// An entry that is no nucleus leaves none of the results of the nucleus before: every result cell the
// model filled turns blank and the state pictures hide, in all four calculators; the mass-model label stays,
// and a good entry brings the results back.
TEST_F(DecayDialogTest, AnEntryThatIsNoNucleusClearsTheResults)
{
    struct Row {
        const char* what;
        const char* nucleus;
        std::function<std::unique_ptr<DecayCalculatorDlg>(Celement&)> make;
        std::function<const DecayCells&(DecayCalculatorDlg&)> cells;
        int watched;   // a result cell that holds a number for the nucleus
    };
    const Row rows[] = {
        {"alpha decay", "212Po", [&](Celement& n) { return std::make_unique<TAlphaDecayDlg>(nullptr, state(), n); },
         [](DecayCalculatorDlg& d) -> const DecayCells& { return static_cast<TAlphaDecayDlg&>(d).Cells(); },
         alphacell::kQ},
        {"spontaneous fission", "252Cf",
         [&](Celement& n) { return std::make_unique<TSpontaneousDlg>(nullptr, state(), n); },
         [](DecayCalculatorDlg& d) -> const DecayCells& { return static_cast<TSpontaneousDlg&>(d).Cells(); },
         fissioncell::kQsymmetric},
        {"proton radioactivity", "151Lu",
         [&](Celement& n) { return std::make_unique<TProtonRADlg>(nullptr, state(), n); },
         [](DecayCalculatorDlg& d) -> const DecayCells& { return static_cast<TProtonRADlg&>(d).Cells(); },
         protoncell::kS1p},
        {"cluster radioactivity", "223Ra",
         [&](Celement& n) {
             return std::make_unique<TClusterRADlg>(nullptr, state(), n, DecayCalculatorDlg::Services{},
                                                    [](QWidget*, Celement&) { return false; });
         },
         [](DecayCalculatorDlg& d) -> const DecayCells& { return static_cast<TClusterRADlg&>(d).Cells(); },
         clustercell::kQ},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Celement nucleus(row.nucleus);
        std::unique_ptr<DecayCalculatorDlg> dlg = row.make(nucleus);
        dlg->show();
        const std::string before = text(*dlg, row.watched);
        ASSERT_NE(before, " ");
        const std::string masses = text(*dlg, decaycell::kMassLabel);
        type(*dlg, entrycell::kA, "3");   // fewer nucleons than protons
        ASSERT_EQ(text(*dlg, entrycell::kStatus), kBadEntryText);
        const DecayCells& cells = row.cells(*dlg);
        for (const int id : cells.Ids()) {
            if (id == decaycell::kMassLabel)
                continue;
            if (cells.HasText(id))
                EXPECT_EQ(text(*dlg, id), " ") << id;
            else
                EXPECT_FALSE(shown(*dlg, id)) << id;
        }
        EXPECT_EQ(text(*dlg, decaycell::kMassLabel), masses);
        type(*dlg, entrycell::kA, std::to_string(nucleus.GetA()).c_str());
        EXPECT_EQ(text(*dlg, row.watched), before);
        dlg->reject();
    }
}
