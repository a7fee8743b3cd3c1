// The rate and transmission dialog on the shipped sample document, as the user meets it: the reaction
// list and what Quit puts back, the block arrows, the energy-loss frame and its plot. The line transport is
// a stand-in that passes 90 % at every block and leaves Gaussian distributions in every block.
#include "beamline/line_in_force.h"
#include "selection/ui/TShowRateDlg.h"

#include "../../platform/ui/ui_test_support.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_walkers.h"
#include "nucleus_dialog_fixture.h"
#include "numerics/distribution.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/passing_transport.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <QComboBox>
#include <QGroupBox>

#include <filesystem>
#include <memory>
#include <string>

using namespace zefo;
using test::NucleusDialogTest;

namespace {

// Checks the rate dialog against a real document while a stub replaces the physics, so the
// expected numbers are known beforehand. The fixture loads the sample, gives its blocks
// distributions, empties the store of calculated fragments and installs the stub transport. Each
// test then opens a dialog on the session's setting fragment, works its lists, arrows and cells,
// and compares the cells with the dialog's model and the session. The document must be read before
// the transport is built, because the transport is constructed over the line.
class RateDialogTest : public NucleusDialogTest {
protected:
    RateDialogTest()
    {
        const auto path = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
        Result<DocumentText> file = DocumentText::Load(path);
        EXPECT_TRUE(file) << file.error.message;
        DocumentFileContext context = DocumentFileContextOf(state());
        EXPECT_TRUE(ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false));
        state().lineSetup.calcBlock->LineChanged();
        // Walks with GetNext, so disabled blocks get distributions too, unlike the walk in
        // positionOf, which follows the enabled blocks.
        for (BLOCK* b = line().head(); b; b = b->GetNext())
            b->CreateDistributions();
        // The store is reached through a free function rather than a fixture member, so entries
        // left by an earlier test could otherwise be taken for results of this one.
        ClearCalculatedFragments();
        previous = InstallFragmentTransport(std::make_unique<test::PassingTransport>(line()));
    }
    // Runs before the base class and its session are torn down, so the stub built over this line
    // is out of force before the line goes.
    ~RateDialogTest() override { InstallFragmentTransport(std::move(previous)); }

    Creglage& setting() { return *state().lineSetup.settingFragment; }
    // Position in the block list of the first block of the kind, -1 when none.
    int positionOf(int kind)
    {
        int position = 0;
        // Steps with the same walker that the block list is compared with in
        // BlockArrowsStayWithinTheLine, so the position can be used directly as an index into that
        // list. Counting with GetNext would shift the index after a disabled block.
        for (const BLOCK* b = line().head(); b; b = NextEnabledBlockSkipFit(b), ++position)
            if (b->GetKind() == kind)
                return position;
        return -1;
    }
    static QComboBox* combo(QWidget& dlg, int id) { return FindControl<QComboBox>(&dlg, id); }
    // Qt sends activated for a user's action and not for setCurrentIndex, so the signal is emitted
    // by hand after the index is set. Without it a handler connected to activated would not run.
    static void choose(QWidget& dlg, int id, int index)
    {
        QComboBox* box = combo(dlg, id);
        box->setCurrentIndex(index);
        emit box->activated(index);   // as the user's choice
    }

    // Holds the transport that was in force before the test, as returned by
    // InstallFragmentTransport, until the destructor puts it back.
    std::unique_ptr<FragmentTransport> previous;
};

} // namespace

TEST_F(RateDialogTest, ChangingTheReactionThenQuitPutsTheMechanismBack)
{
    // Starts from mechanism 0, so the value that Quit must put back differs from the 1, 7 and 8
    // chosen later.
    state().options.option.Mechanism_Reaction = 0;
    // Allocated with new and opened through Create(), because this dialog deletes itself after
    // closing, as the end of the test checks. The other tests keep theirs on the stack and use
    // show(), where the scope owns the dialog.
    auto* dlg = new TShowRateDlg(nullptr, state(), setting());
    dlg->Create();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), "Transmission statistics dialog");
    EXPECT_TRUE(state().windows.RateDialogOpen);
    EXPECT_FALSE(dlg->control(IDOK)->isVisible());
    EXPECT_EQ(CellText(dlg, IDCANCEL), "Quit");
    ASSERT_EQ(combo(*dlg, TShowRateDlg::kReactionList)->count(), 9);
    EXPECT_EQ(combo(*dlg, TShowRateDlg::kReactionList)->currentIndex(), 0);
    // Opening calculated the setting: its entry is shown.
    EXPECT_GE(dlg->Model().shownIndex, 0);
    // The own total is the percentage passed by the shown block alone: 0.9 gives 90. Two such
    // blocks together would give 0.9 * 0.9, or 81.
    EXPECT_EQ(CellText(dlg, ratecell::kOwnTotal), "90");

    // The user picks the next reaction with the keyboard: it becomes the current mechanism meanwhile.
    QComboBox* reactions = combo(*dlg, TShowRateDlg::kReactionList);
    reactions->setFocus();
    QTest::keyClick(reactions, Qt::Key_Down);
    EXPECT_EQ(reactions->currentIndex(), 1);
    EXPECT_EQ(state().options.option.Mechanism_Reaction, 1);
    // A two-body product is carried along the line like the others: its own entry is shown. The ISOL
    // mode carries nothing: the cleared working fragment is shown.
    choose(*dlg, TShowRateDlg::kReactionList, 7);
    EXPECT_GE(dlg->Model().shownIndex, 0);
    EXPECT_EQ(CellText(dlg, ratecell::kOwnTotal), "90");
    choose(*dlg, TShowRateDlg::kReactionList, 8);
    // An index of -1 means that no stored entry is shown, so the own total falls from 90 to 0.
    EXPECT_EQ(dlg->Model().shownIndex, -1);
    EXPECT_EQ(CellText(dlg, ratecell::kOwnTotal), "0");

    // Cleared just before Quit, so the comparison below sees the commands sent by closing and none
    // from the earlier choices.
    main.log.clear();
    QPointer<TShowRateDlg> guard(dlg);
    test::click(*dlg, IDCANCEL);
    EXPECT_EQ(state().options.option.Mechanism_Reaction, 0);
    EXPECT_FALSE(state().windows.RateDialogOpen);
    QCoreApplication::processEvents();
    // Deferred deletions wait for control to return to an event loop, which a test body does not
    // do. They are sent explicitly here, otherwise the guard could still point at the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.log, std::vector<int>{kCmRefreshMenusAndPanel});
    EXPECT_TRUE(guard.isNull());   // a modeless dialog deletes itself once closed
}

TEST_F(RateDialogTest, BlockArrowsStayWithinTheLine)
{
    TShowRateDlg dlg(nullptr, state(), setting());
    dlg.show();
    QComboBox* blocks = combo(dlg, TShowRateDlg::kBlockList);
    // Counts the blocks while comparing names, so the expected length of the list comes from the
    // line itself and not from a number tied to the sample.
    int count = 0;
    for (const BLOCK* b = line().head(); b; b = NextEnabledBlockSkipFit(b))
        EXPECT_EQ(blocks->itemText(count++).toStdString(), b->GetName());
    ASSERT_EQ(blocks->count(), count);
    ASSERT_GT(count, 3);
    // The longest way to the end is count - 1 steps, so count + 2 clicks leave at least three
    // pressed at the last block. With 10 blocks, 9 clicks suffice and 12 are made. The index must
    // neither wrap nor run past the end.
    for (int i = 0; i < count + 2; ++i)
        test::click(dlg, TShowRateDlg::kNextBlock);
    EXPECT_EQ(blocks->currentIndex(), count - 1);
    const BLOCK* last = line().head();
    while (NextEnabledBlockSkipFit(last))
        last = NextEnabledBlockSkipFit(last);
    // Compares the model's block with the line's last enabled one, which shows that the arrows
    // moved the model and not just the text in the list.
    EXPECT_EQ(dlg.Model().Block(), last);
    test::click(dlg, TShowRateDlg::kPreviousBlock);
    EXPECT_EQ(blocks->currentIndex(), count - 2);
    for (int i = 0; i < count + 2; ++i)
        test::click(dlg, TShowRateDlg::kPreviousBlock);
    EXPECT_EQ(blocks->currentIndex(), 0);
    // At the head its own entries show both ways.
    EXPECT_EQ(CellText(&dlg, ratecell::kTotal), CellText(&dlg, ratecell::kOwnTotal));
    dlg.reject();
}

TEST_F(RateDialogTest, QuantityIsKeptForTheNextOpening)
{
    {
        TShowRateDlg dlg(nullptr, state(), setting());
        dlg.show();
        choose(dlg, TShowRateDlg::kQuantityList, 5);   // "Radial [mm]"
        EXPECT_EQ(CellText(&dlg, ratecell::kUnit), "mm");
        EXPECT_EQ(CellText(&dlg, ratecell::kMean), "-");
        dlg.reject();
    }
    TShowRateDlg dlg(nullptr, state(), setting());
    dlg.show();
    EXPECT_EQ(combo(dlg, TShowRateDlg::kQuantityList)->currentText(), "Radial [mm]");
    // Quantities 5 and 0 both have the unit mm, so the mean tells them apart: "-" for the first
    // and a number for the second. This also leaves quantity 0 as the last one chosen.
    choose(dlg, TShowRateDlg::kQuantityList, 0);
    EXPECT_EQ(CellText(&dlg, ratecell::kUnit), "mm");
    EXPECT_NE(CellText(&dlg, ratecell::kMean), "-");
    dlg.reject();
}

TEST_F(RateDialogTest, EnergyLossFrameForAMaterialAndItsPlot)
{
    // The sample has no drift: one is put at the end of the line.
    BLOCK* added = CreateBlock(blockkind::kDrift, "Drift", nullptr);
    // The fixture's loop over the blocks ran before this one existed, so its distributions are
    // created here, before the dialog is built and lists it.
    added->CreateDistributions();
    state().lineSetup.calcBlock->LineChanged();
    const int material = positionOf(blockkind::kMaterial);
    const int drift = positionOf(blockkind::kDrift);
    ASSERT_GE(material, 0);
    ASSERT_GE(drift, 0);
    TShowRateDlg dlg(nullptr, state(), setting());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    choose(dlg, TShowRateDlg::kBlockList, material);
    QWidget* frame = dlg.control(ratecell::kEnergyLossFrame);
    ASSERT_TRUE(frame->isVisible());
    const QColor background = dlg.palette().color(QPalette::Window);
    // Control positions are relative to their parents, while the screenshot covers the whole
    // dialog, so the corner is mapped to dialog coordinates first.
    const QRect frameArea(frame->mapTo(&dlg, QPoint(0, 0)), frame->size());
    const QImage withFrame = test::Screenshot(dlg, "rate-dialog-material");
    EXPECT_TRUE(dlg.rect().contains(frameArea));
    EXPECT_GT(test::InkIn(withFrame, frameArea.adjusted(2, 2, -2, -2), background), 200);
    for (const int id : {ratecell::kLossMean, ratecell::kLossPeak, ratecell::kRate, ratecell::kTotal}) {
        QWidget* w = dlg.control(id);
        const QRect area(w->mapTo(&dlg, QPoint(0, 0)), w->size());
        EXPECT_GT(test::InkIn(withFrame, area.adjusted(2, 2, -2, -2), background), 15) << id;
    }

    test::click(dlg, ratecell::kPlot);
    TGraph* plot = dlg.LastPlot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->plotTitle, "Energy Loss in " + std::string(dlg.Model().Block()->GetName()));
    ASSERT_EQ(plot->plotCount(), 1);
    EXPECT_EQ(plot->Plot(0)->xTitle, "Energy Loss (MeV)");
    EXPECT_EQ(plot->Plot(0)->yTitle, "Yields (pps/MeV)");
    // The curve is drawn inside the plot's box.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    const QImage drawn = test::Screenshot(*plot, "rate-dialog-energy-loss-plot");
    const Rect& box = plot->Plot(0)->boxOnDevice;
    ASSERT_GT(box.right - box.left, 100);
    // Moves in 4 pixels on each side to leave out the box's own lines, hence 8 less in width and
    // height. A box from 100 to 500 is searched from 104 over 392 pixels.
    const QRect plotArea(box.left + 4, box.top + 4, box.right - box.left - 8, box.bottom - box.top - 8);
    // Black, white and grey have little or no saturation, so axes and text in those colours are
    // not counted and the 20 pixels must come from a coloured curve.
    EXPECT_GT(test::PixelsIn(drawn, plotArea, [](const QColor& c) { return c.saturation() > 120 && c.value() > 60; }),
              20);
    plot->close();

    choose(dlg, TShowRateDlg::kBlockList, drift);
    EXPECT_FALSE(frame->isVisible());
    for (const int id : {ratecell::kOwnUnreacted, ratecell::kOwnSecondary, ratecell::kMaterialLabelFirst})
        EXPECT_FALSE(dlg.control(id)->isVisible()) << id;
    const QImage withoutFrame = test::Screenshot(dlg, "rate-dialog-drift");
    // Nothing is drawn between the block's group and the buttons, where the frame stood.
    QGroupBox* inside = nullptr;
    for (QGroupBox* box : dlg.findChildren<QGroupBox*>())
        if (box->title() == "INTO this BLOCK")
            inside = box;
    ASSERT_NE(inside, nullptr);
    const QRect group(inside->mapTo(&dlg, QPoint(0, 0)), inside->size());
    const int buttonsTop = dlg.control(IDCANCEL)->mapTo(&dlg, QPoint(0, 0)).y();
    // Leaves 4 pixels free below the group and above the buttons. With the group's bottom at 200
    // and the buttons at 300, the strip starts at 204, is 92 high and ends at 295.
    const QRect below(group.left(), group.bottom() + 4, group.width(), buttonsTop - group.bottom() - 8);
    // A strip without height would hold no ink and pass the next check for nothing, so it must be
    // tall enough to mean something.
    ASSERT_GT(below.height(), 40);
    EXPECT_LT(test::InkIn(withoutFrame, below, background), 5);
    dlg.reject();
}

TEST_F(RateDialogTest, ANewNucleusIsCalculatedAndShown)
{
    TShowRateDlg dlg(nullptr, state(), setting());
    dlg.show();
    const int settingEntry = dlg.Model().shownIndex;
    ASSERT_GE(settingEntry, 0);
    EXPECT_TRUE(CalculatedFragments().Entry(settingEntry).HasZA(42, 16));
    // HasZA takes the mass number first, so the setting is 42S. Typing over the mass cell keeps Z
    // at 16 and gives 40S. The keys go in one at a time, so the cell holds the bad value "4" for a
    // moment before "40".
    test::typeOver(dlg, 530, "40");   // 40S
    const int shown = dlg.Model().shownIndex;
    ASSERT_GE(shown, 0);
    EXPECT_NE(shown, settingEntry);
    EXPECT_TRUE(CalculatedFragments().Entry(shown).HasZA(40, 16));
    // The list names the new nucleus alone; the entry of the setting fragment is not part of it.
    EXPECT_EQ(dlg.Model().NucleusList(), std::vector<int>{shown});
    // A bad entry leaves what was shown.
    test::typeOver(dlg, 530, "4");
    EXPECT_EQ(CellText(&dlg, 536), "ERROR!!");
    EXPECT_EQ(dlg.Model().shownIndex, shown);
    EXPECT_TRUE(setting().HasZA(42, 16));   // the dialog never writes the setting fragment
    dlg.reject();
    EXPECT_TRUE(setting().HasZA(42, 16));
}
