// What the whole family of plot-type dialogs shares, checked on each member: the chain of the current
// fragment on first use, the refusal of limits in the wrong order, Cancel that leaves the caller's records
// and the remembered choices as they were, and a window the user can read (a screenshot with ink where
// the controls are); and on every member, that the dialog edits copies of the session's records: Cancel
// leaves all of them as they were, OK writes the change.
#include "platform/ui/ScreenMetrics.h"
#include "dialogs/plotoptions/ui/plot_type_registrations.h"
#include "dialogs/plotoptions/ui/TFissionPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusFissionPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusFissionTKEPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS1Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"
#include "dialogs/plotoptions/ui/TPlotCStransDlg.h"
#include "dialogs/plotoptions/ui/T_AF_PlotDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_VelocityConvolution_Dlg.h"

#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zefo;

namespace {

// The options the test's fusion residue follows: its own, as it outlives every test's session.
const s_option kResidueOption;

// One row of the table the family tests loop over. Each call of make builds a new dialog without a
// parent and hands it over as a raw pointer, so the caller has to own it; the tests wrap it in a
// unique_ptr at once.
struct Member {
    const char* name;
    std::function<TPlotCS2Dlg*(Session&)> make;
    int rightControl;   // a control of the member's own column, for the screenshot
};

// The table is built on the first call, from inside a test body, and then kept. Its lambdas
// capture no session: they take the one of the running test as an argument, so the rows stay
// usable from one test to the next.
const std::vector<Member>& members()
{
    // Static as well, because the fusion row refers to it each time its dialog is made. It takes
    // the place of the session's selected fragment there, which stays the one set by the fixture.
    static Creglage residue(kResidueOption, 102, 152, 102);
    static const std::vector<Member> all = {
        {"TPlotCSnewDlg",
         [](Session& s) {
             return new TPlotCSnewDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), 0, TPlotCSnewDlg::kResource);
         },
         7162},
        {"TPlotCS2QgDlg",
         [](Session& s) { return new TPlotCS2QgDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options)); }, 7160},
        {"TPlotCS_SystematicsDlg",
         [](Session& s) {
             return new TPlotCS_SystematicsDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), 0);
         },
         7162},
        {"TPlotCStransDlg",
         [](Session& s) { return new TPlotCStransDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options)); }, 7162},
        {"TFusionPlotDlg",
         [](Session& s) {
             return new TFusionPlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                       FusionPlotRecords{residue, s.options.fusionPlot, s.options.values.Plot_NP_fusion_plot});
         },
         7196},
        {"T_AF_PlotDlg",
         [](Session& s) {
             return new T_AF_PlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                     T_AF_PlotDlg::kCrossSectionResource);
         },
         7380},
        {"TPlotCS2DB_Dlg",
         [](Session& s) { return new TPlotCS2DB_Dlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), s.options.paths, 0); },
         7292},
    };
    return all;
}

// A fresh session for each test, but a single one for all members inside a test. The order of the
// fields matters: the references need the session to exist, and the hooks must be built before
// they are installed and outlive their installation.
struct PlotTypeFamilyTest : ::testing::Test {
    ScopedSession scoped;
    Session& s = scoped.state();
    Options& o = s.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    PlotTypeFamilyTest()
    {
        // Z = 50 is what the limit cells show on first use, since nothing is remembered yet and
        // the default chain is one of isotopes.
        s.lineSetup.secondFragment = std::make_unique<Creglage>(s.options.option, 50, 82, 50);   // 132Sn
        // Two tests compare this memory with a default-constructed PlotTypeDialogMemory, so the
        // value set here has to equal the field's default or they fail for every member.
        o.plotTypeMemory.energyDependence = 0;   // the fusion set-up on its chains
    }
};

// The control's rectangle in the dialog's own coordinates, which is how the screenshot is
// addressed, even if the control sits inside a nested widget. A missing control gives an empty
// rectangle, which the caller can report with the id.
QRect regionOf(const QWidget& dialog, int id)
{
    QWidget* c = FindControl(&dialog, id);
    return c ? QRect(c->mapTo(&dialog, QPoint(0, 0)), c->size()) : QRect();
}

} // namespace

TEST_F(PlotTypeFamilyTest, EveryMemberAsksTheChainAndRefusesLimitsInTheWrongOrder)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        // The hooks live as long as the test, so the boxes of the previous member must go for the
        // count of one below to hold.
        hooks.messages.clear();
        std::unique_ptr<TPlotCS2Dlg> dialog(m.make(s));
        dialog->show();
        EXPECT_EQ(CellText(dialog.get(), 7150), "50");
        EXPECT_EQ(CellText(dialog.get(), 7157), "50");
        auto* upper = FindControl<QLineEdit>(dialog.get(), 7157);
        ASSERT_NE(upper, nullptr);
        // One below the lower limit of 50, the smallest step into the wrong order.
        upper->setText("49");
        QTest::mouseClick(FindControl<QPushButton>(dialog.get(), IDOK), Qt::LeftButton);
        // Must stop the test when no box came, because the next line reads the first message. The
        // members after this one are then not checked.
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, "Upper Limit < Lower Limit");
        EXPECT_TRUE(dialog->isVisible());
        // Checked inside the loop: a refused OK that stored something would also change what the
        // next member opens with.
        EXPECT_EQ(o.plotTypeMemory, PlotTypeDialogMemory{});
    }
}

TEST_F(PlotTypeFamilyTest, CancelLeavesTheRecordsAndTheRememberedChoices)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        // Values unlike the defaults, so that a dialog which resets or rewrites a record shows up.
        // The -5 below is no limit the user enters here: the cells receive 20 and 30.
        o.plotChain = {3, 4, 0, 0};
        o.plotRange = {};
        o.plotRange[s_plot_range::kLower] = -5;
        o.plotEnergies[0] = 7.5;
        // Copies by value taken before the dialog exists, so a write made while it is constructed
        // or shown is caught too, not only one made on Cancel.
        const s_plot_chain chain = o.plotChain;
        const s_plot_range range = o.plotRange;
        const s_plot_energies energies = o.plotEnergies;
        const std::string file = o.fusionPlot.fileName;
        std::unique_ptr<TPlotCS2Dlg> dialog(m.make(s));
        dialog->show();
        // Both limits are changed before Cancel. Without an edit the test would pass even for a
        // dialog that writes its cells through at once.
        FindControl<QLineEdit>(dialog.get(), 7150)->setText("20");
        FindControl<QLineEdit>(dialog.get(), 7157)->setText("30");
        QTest::mouseClick(FindControl<QPushButton>(dialog.get(), IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), IDCANCEL);
        EXPECT_EQ(o.plotChain, chain);
        EXPECT_EQ(o.plotRange, range);
        EXPECT_EQ(o.plotEnergies, energies);
        EXPECT_EQ(o.fusionPlot.fileName, file);
        EXPECT_EQ(o.plotTypeMemory, PlotTypeDialogMemory{});
    }
}

TEST_F(PlotTypeFamilyTest, EveryMemberIsDrawnWithItsControls)
{
    // On the laptop screen the dialogs are made for (the offscreen one is smaller than any in use).
    ScopedScreenMetrics laptop({1366, 768, ScreenMetrics::current().captionHeight});
    for (const Member& m : members()) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<TPlotCS2Dlg> dialog(m.make(s));
        dialog->show();
        // A window that has not been exposed may not have been laid out and painted yet, and the
        // regions and the picture are both read from it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage shot = test::Screenshot(*dialog, std::string("plot-type-") + m.name);
        ASSERT_GE(shot.width(), 300);
        ASSERT_GE(shot.height(), 250);
        // The dialog's own window colour is the reference for ink, so the count does not depend on
        // the palette of the platform.
        const QColor background = dialog->palette().color(QPalette::Window);
        // Each region holds the drawn control: text and frames, not an empty patch.
        for (const int id : {7052, 7150, 7157, IDOK, m.rightControl}) {
            const QRect area = regionOf(*dialog, id);
            // A missing control and one of zero size both end here, with the id in the message.
            // The next check then finds controls that are cut off by the edge of the window.
            ASSERT_FALSE(area.isEmpty()) << id;
            EXPECT_TRUE(shot.rect().contains(area)) << id;
            EXPECT_GT(test::InkIn(shot, area, background), 30) << id;
        }
        // The columns are laid out side by side: the type group left of the member's own controls.
        EXPECT_LT(regionOf(*dialog, 7052).right(), regionOf(*dialog, m.rightControl).left());
    }
}

namespace {

// Every record of the session a plot-type dialog may edit (the dimension aside: it is written as it is
// clicked), taken whole so that a change anywhere in them shows.
struct EditedRecords {
    // The comparison is the defaulted one, member by member, so a field added here takes part
    // without further code, but it must also be filled in editedRecordsOf. The fragment is
    // represented by its name: a change that keeps the name goes unnoticed.
    s_plot_chain chain;
    s_plot_range range;
    s_plot_energies energies;
    PlotTypeDialogMemory memory;
    FusionPlotSettings fusion;
    int fusionPoints = 0;
    std::string isoFile, isolistFile;
    std::string selectedFragment;
    bool operator==(const EditedRecords&) const = default;
};

// Takes a snapshot by value that later writes to the session cannot reach. The list follows the
// declaration order of EditedRecords; swapping the two file names would still compile.
EditedRecords editedRecordsOf(Session& s)
{
    const Options& o = s.options;
    return {o.plotChain,       o.plotRange,          o.plotEnergies,
            o.plotTypeMemory,  o.fusionPlot,         o.values.Plot_NP_fusion_plot,
            o.paths.isotopeStatusFile, o.paths.decayModeListFile, SelectedFragment(s.lineSetup).Name()};
}

// Returns void because ASSERT_NE needs it. A failed assertion leaves only this helper, not the
// test, so the caller carries on with the cell unchanged.
void setCell(QWidget& dialog, int id, const char* text)
{
    auto* edit = FindControl<QLineEdit>(&dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(QString::fromLatin1(text));
}

void clickButton(QWidget& dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << id;
    // Clicks near the left edge instead of the centre: a radio button reacts only on its indicator
    // and label, and in a wide control with a short label the centre can lie beyond both.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void chooseEntry(QWidget& dialog, int id, int entry)
{
    auto* list = FindControl<QComboBox>(&dialog, id);
    ASSERT_NE(list, nullptr) << id;
    list->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so it
    // is sent by hand for dialogs that listen to it. The entry counts from 0.
    emit list->activated(entry);
}

// The chains from Z = 20 to 30.
void typeLimits(QWidget& dialog)
{
    // The lower limit goes first so that the pair is in order after each step: from 50..50 to
    // 20..50 to 20..30. The other way round it would pass through 50..30.
    setCell(dialog, 7150, "20");
    setCell(dialog, 7157, "30");
}

// The chains and the third entry of the member's list (a transmission column, a momentum characteristic).
void limitsAndThirdEntry(QWidget& dialog)
{
    typeLimits(dialog);
    chooseEntry(dialog, 7162, 2);
}

// A stand-in for the fusion-fission calculation: fixed results, so that their way into the energies shows.
bool fixedFusionFission(s_plot_energies& energies, FusionFissionQuantities& out)
{
    // The results differ from the zeros the record test puts in slots 2 to 4, so a write that
    // comes before OK breaks the comparison there. Later checks look for 120.0 in slot 2 and 9.5
    // in slot 4.
    out = {120.0, 35.0, 9.5, 900.0};
    energies[2] = out.fusionFission_mb;
    energies[3] = out.meanExcitation_MeV;
    energies[4] = out.barrier_MeV;
    return true;
}

// Replaces the residue dialog by a function that answers IDOK at once, so that no second modal
// window waits for input. It overwrites the nuclide passed in by reference; Z = 102 and N = 152
// give A = 254, unlike the 132Sn each case starts from.
TFusionPlotDlg::Services residueChooser()
{
    TFusionPlotDlg::Services services;
    services.chooseResidue = [](QWidget*, Creglage& residue) {
        residue = Creglage(kResidueOption, 102, 152, 102);   // 254No
        return IDOK;
    };
    return services;
}

// One dialog with an edit and the check of its result. The edit is applied to two dialogs in turn,
// so it has to work from the same start both times, alter at least one record, and leave values
// that OK accepts.
struct RecordCase {
    const char* name;
    int energyDependence;   // the remembered fusion mode the member opens in
    std::function<Dialog*(Session&)> make;
    std::function<void(QWidget&)> change;
    std::function<void(Session&)> expectWritten;
};

// The counterpart of typeLimits. The limits must arrive twice: in the range used by the plot
// command and in the memory from which the next dialog opens.
void expectLimitsWritten(Session& s)
{
    EXPECT_EQ(s.options.plotRange[s_plot_range::kLower], 20);
    EXPECT_EQ(s.options.plotRange[s_plot_range::kUpper], 30);
    EXPECT_EQ(s.options.plotTypeMemory.chain.lower, 20);
    EXPECT_EQ(s.options.plotTypeMemory.chain.upper, 30);
}

const std::vector<RecordCase>& recordCases()
{
    static const std::vector<RecordCase> all = {
        {"TPlotCS1Dlg", 0,
         [](Session& s) {
             return new TPlotCS1Dlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), 0, TPlotCS1Dlg::kResource);
         },
         [](QWidget& d) {
             // The type radios start at 7053 for type 0, so 7055 gives the plot type 2 expected
             // below.
             clickButton(d, 7055);   // isotones
             setCell(d, 7150, "28");
         },
         [](Session& s) {
             EXPECT_EQ(s.options.plotChain.plotType, 2);
             // The limit is looked for in the range only, because this dialog does not keep it in
             // its memory; the plot type is kept in both places.
             EXPECT_EQ(s.options.plotRange[s_plot_range::kLower], 28);
             EXPECT_EQ(s.options.plotTypeMemory.chain.plotType, 2);
         }},
        {"TPlotCSnewDlg", 0,
         [](Session& s) {
             return new TPlotCSnewDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), 0,
                                      TPlotCSnewDlg::kResource);
         },
         typeLimits, expectLimitsWritten},
        {"TPlotCS2QgDlg", 0,
         [](Session& s) { return new TPlotCS2QgDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options)); },
         typeLimits, expectLimitsWritten},
        {"TPlotCS_SystematicsDlg", 0,
         [](Session& s) {
             return new TPlotCS_SystematicsDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), 0);
         },
         typeLimits, expectLimitsWritten},
        {"TPlotCStransDlg", 0,
         [](Session& s) { return new TPlotCStransDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options)); },
         limitsAndThirdEntry,
         [](Session& s) {
             expectLimitsWritten(s);
             // The list index is stored as it is, so the third entry arrives as 2.
             EXPECT_EQ(s.options.plotTypeMemory.transmissionColumn, 2);
         }},
        {"TPlotCS_VelocityConvolution_Dlg", 0,
         [](Session& s) {
             return new TPlotCS_VelocityConvolution_Dlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options));
         },
         limitsAndThirdEntry,
         [](Session& s) {
             expectLimitsWritten(s);
             EXPECT_EQ(s.options.plotTypeMemory.momentumCharacteristic, 2);
         }},
        {"T_AF_PlotDlg", 0,
         [](Session& s) {
             return new T_AF_PlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                     T_AF_PlotDlg::kCrossSectionResource);
         },
         typeLimits, expectLimitsWritten},
        {"TFissionPlotDlg", 0,
         [](Session& s) {
             return new TFissionPlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                        TFissionPlotDlg::kCrossSectionResource);
         },
         typeLimits, expectLimitsWritten},
        {"TPlotCS2DB_Dlg", 0,
         [](Session& s) {
             return new TPlotCS2DB_Dlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options), s.options.paths, 0);
         },
         typeLimits, expectLimitsWritten},
        // The residue chosen in the set-up is the selected fragment only once OK is pressed.
        {"TFusionPlotDlg", 1,
         [](Session& s) {
             // Here the records come from the session itself, unlike in members(), so the chosen
             // residue can become the session's selected fragment.
             return new TFusionPlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                       FusionPlotRecordsOf(s), TFusionPlotDlg::kResource, residueChooser());
         },
         [](QWidget& d) {
             clickButton(d, TFusionPlotDlg::kResidue);
             // The case starts with energies of 5 and 12; raising the upper one to 30 keeps them
             // in order and differs from the start.
             setCell(d, TFusionPlotDlg::kHighestEnergy, "30");
         },
         [](Session& s) {
             EXPECT_EQ(SelectedFragment(s.lineSetup).Name(), Creglage(kResidueOption, 102, 152, 102).Name());
             EXPECT_DOUBLE_EQ(s.options.plotEnergies[1], 30.0);
             EXPECT_EQ(s.options.plotTypeMemory.energyDependence, 1);
         }},
        // The fusion-fission quantities computed at set-up reach the energies only on OK.
        {"TFusFissionPlotDlg", 0,
         [](Session& s) {
             return new TFusFissionPlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                           FusionPlotRecordsOf(s), fixedFusionFission);
         },
         typeLimits,
         [](Session& s) {
             expectLimitsWritten(s);
             // The value comes from fixedFusionFission; since the slot was reset to 0 before the
             // case, only a write from the dialog can put it there.
             EXPECT_DOUBLE_EQ(s.options.plotEnergies[4], 9.5);
         }},
        {"TFusFissionTKEPlotDlg", 0,
         [](Session& s) {
             return new TFusFissionTKEPlotDlg(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(s.options),
                                              fixedFusionFission);
         },
         typeLimits,
         [](Session& s) {
             expectLimitsWritten(s);
             EXPECT_DOUBLE_EQ(s.options.plotEnergies[2], 120.0);
         }},
    };
    return all;
}

} // namespace

TEST_F(PlotTypeFamilyTest, EachMemberEditsACopyCancelLeavesTheRecordsOkWritesThem)
{
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(c.name);
        // Every case needs its own fragment, because OK in the TFusionPlotDlg case replaces it
        // with 254No and the cases after it would otherwise open on that nuclide.
        s.lineSetup.secondFragment = std::make_unique<Creglage>(s.options.option, 50, 82, 50);   // 132Sn
        // OK of the previous case has written into these records, so all of them are reset. The
        // fusion mode has to be set after the memory is cleared, or it would be lost.
        o.plotChain = {};
        o.plotRange = {};
        o.plotEnergies = {};
        o.plotEnergies[0] = 5.0;
        o.plotEnergies[1] = 12.0;
        o.plotTypeMemory = {};
        o.plotTypeMemory.energyDependence = c.energyDependence;
        // Taken once the whole starting state is in place; both dialogs of the case are measured
        // against it.
        const EditedRecords before = editedRecordsOf(s);
        {
            // The inner block destroys the cancelled dialog before the second one is made, so the
            // two never share the session.
            std::unique_ptr<Dialog> dialog(c.make(s));
            dialog->show();
            c.change(*dialog);
            QTest::mouseClick(FindControl<QPushButton>(dialog.get(), IDCANCEL), Qt::LeftButton);
            EXPECT_EQ(dialog->result(), IDCANCEL);
            EXPECT_TRUE(editedRecordsOf(s) == before) << "Cancel changed a record";
        }
        {
            std::unique_ptr<Dialog> dialog(c.make(s));
            dialog->show();
            c.change(*dialog);
            // Finds a dialog that writes while the user edits and puts the old values back on
            // Cancel, which the first half alone would let pass.
            EXPECT_TRUE(editedRecordsOf(s) == before) << "a record changed before OK";
            QTest::mouseClick(FindControl<QPushButton>(dialog.get(), IDOK), Qt::LeftButton);
            // If OK was refused, the text of the last message box tells why. The assertion ends
            // the test, as the written values would mean nothing and the next cases are not run.
            ASSERT_EQ(dialog->result(), IDOK) << (hooks.messages.empty() ? "" : hooks.messages.back().text);
            c.expectWritten(s);
        }
    }
}
