// The set-up panel and its block panels as the user meets them: shown offscreen, driven by commands and
// the mouse, and grabbed.
#include "beamline/line_in_force.h"
#include "views/ui/TShowSetup.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"
#include "views/ProgramFonts.h"
#include "views/setup_panel_pictures.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowBlock.h"
#include "views/ui/TShowSetup2.h"
#include "views/ui/window_moves.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zefo;

namespace {

class FakeDialog : public Dialog {
public:
    FakeDialog(QWidget* parent, int resource) : Dialog(parent, resource) {}
};

// The main window as the panel sees it: it writes down the commands it gets.
class FakeMainWindow : public QObject, public CommandTarget {
public:
    FakeMainWindow() : CommandTarget(this)
    {
        addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); });
        SetMainCommandWindow(this);
    }
    ~FakeMainWindow() override { SetMainCommandWindow(nullptr); }
    bool got(int id) const { return std::find(log.begin(), log.end(), id) != log.end(); }
    std::vector<int> log;
};

// A session, a scripted user, a main window that listens and the panel at 250 x 700.
struct Shown {
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installHooks{hooks};
    const ProgramFonts fonts = MakeProgramFonts(96);
    DialogRegistry dialogs;
    FakeMainWindow mainWindow;
    Session& s() { return state.state(); }
    LineSetup& setup() { return s().lineSetup; }
    BLOCK* add(int kind) { return CreateBlock(kind, nullptr, setup().line->tail()); }

    std::unique_ptr<TShowSetup> show()
    {
        auto panel = std::make_unique<TShowSetup>(nullptr, s(), fonts, dialogs);
        panel->resize(250, 700);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        QCoreApplication::processEvents();
        return panel;
    }
};

} // namespace

TEST(TShowSetup, ButtonsAndBlockPanelsFollowTheMechanism)
{
    struct Row {
        int mechanism;
        bool compound, fragment, blockPanels;
        const char* fragmentCaption;
    };
    const Row rows[] = {
        {0, false, true, true, "F"},
        {1, true, true, true, "R"},
        {8, false, false, false, "F"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        Shown shown;
        shown.s().options.option.Mechanism_Reaction = row.mechanism;
        const auto panel = shown.show();
        EXPECT_FALSE(panel->projectileButton()->isHidden());
        EXPECT_EQ(!panel->compoundButton()->isHidden(), row.compound);
        EXPECT_EQ(!panel->fragmentButton()->isHidden(), row.fragment);
        EXPECT_EQ(panel->fragmentButton()->text(), QString::fromLatin1(row.fragmentCaption));
        ASSERT_NE(panel->blockPanel(0), nullptr);
        EXPECT_EQ(!panel->blockPanel(0)->isHidden(), row.blockPanels);
        EXPECT_EQ(panel->blockPanel(0)->block(), static_cast<BLOCK*>(shown.setup().line->TargetBlock()));
        EXPECT_EQ(panel->blockPanel(1)->block(), shown.setup().line->StripperAsBlock());

        // "P" asks the main window for the projectile dialog.
        QTest::mouseClick(panel->projectileButton(), Qt::LeftButton);
        EXPECT_TRUE(shown.mainWindow.got(18842));
    }
}

TEST(TShowSetup, RefreshesOnItsCommandsUnlessACalculationIsBusy)
{
    Shown shown;
    const auto panel = shown.show();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("ShowSetup"));
    EXPECT_EQ(panel->Geometry().X, 2);
    EXPECT_EQ(panel->PanelWidth(), panel->Geometry().W);
    const int before = panel->refreshCount();
    shown.s().calculation.BusyCount = 1;
    for (const int id : {26202, 26209, 26277, 27456})
        EXPECT_TRUE(SendCommand(panel.get(), id));
    EXPECT_EQ(panel->refreshCount(), before);
    shown.s().calculation.BusyCount = 0;
    for (const int id : {26209, 26277, 27456})
        SendCommand(panel.get(), id);
    EXPECT_EQ(panel->refreshCount(), before + 3);
}

TEST(TShowSetup, AClickOnADipolePanelOpensItsDialogThroughTheRegistry)
{
    Shown shown;
    BLOCK* dipole = shown.add(blockkind::kDipole);
    static_cast<BLOCK_D&>(*dipole).SetRigidity(2.2);
    std::vector<std::pair<int, BLOCK*>> opened;
    const auto fake = [&opened](int resource) {
        return [&opened, resource](const DialogRequest& r) {
            opened.push_back({resource, r.block});
            return new FakeDialog(r.parent, resource);
        };
    };
    shown.dialogs.Register(18507, "TBrhoDlg", DialogRegistry::Mode::Modal, fake(18507));
    shown.dialogs.Register(TShowBlock::kAcceptanceDialog, "TAccDlg", DialogRegistry::Mode::Modal, fake(6096));
    const auto panel = shown.show();
    const std::vector<TShowBlock*>& panels = panel->container()->panels();
    ASSERT_EQ(panels.size(), 1u);
    TShowBlock& dipolePanel = *panels[0];
    EXPECT_EQ(dipolePanel.texts().lines, (std::array<std::string, 3>{"Brho", "2.2000", "Tm"}));
    ASSERT_TRUE(dipolePanel.ready());

    test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    QTest::mouseClick(dipolePanel.button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::pair<int, BLOCK*>{18507, dipole}));
    EXPECT_TRUE(shown.mainWindow.got(26210));   // the scheme fits again
    EXPECT_TRUE(shown.mainWindow.got(26208));   // OK: the rates are no longer valid

    // The slit bars open the acceptance dialog; so does the right button anywhere.
    ASSERT_FALSE(dipolePanel.slitArea().isEmpty());
    test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QTest::mouseClick(&dipolePanel, Qt::LeftButton, {}, dipolePanel.slitArea().center());
    test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QTest::mouseClick(&dipolePanel, Qt::RightButton, {}, QPoint(200, 5));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1].first, 6096);
    EXPECT_EQ(opened[2].first, 6096);
}

TEST(TShowSetup, ADeletedBlockIsNeverTouchedAndThePanelsAreRebuilt)
{
    Shown shown;
    shown.add(blockkind::kDipole);
    BLOCK* drift = shown.add(blockkind::kDrift);
    shown.add(blockkind::kDipole);
    const auto panel = shown.show();
    TShowSetup2& container = *panel->container();
    ASSERT_EQ(container.panels().size(), 3u);
    const QPointer<TShowBlock> driftPanel = container.panels()[1];
    const int rebuilds = container.rebuildCount();

    delete drift;   // as an editor does
    EXPECT_EQ(driftPanel->block(), nullptr);
    (void)test::Screenshot(*panel, "setup-panel-stale");   // painting a stale panel reads nothing of it
    SendCommand(panel.get(), 26209);
    QCoreApplication::processEvents();   // the rebuild it posted
    EXPECT_EQ(container.rebuildCount(), rebuilds + 1);
    EXPECT_TRUE(driftPanel.isNull());
    ASSERT_EQ(container.panels().size(), 2u);
    for (const TShowBlock* p : container.panels())
        EXPECT_EQ(p->block()->GetKind(), blockkind::kDipole);
    // The stale panel asked for the panels to be built again, not for a refresh of the views (which
    // empties the store of calculated fragments).
    EXPECT_TRUE(shown.mainWindow.got(19060));
    EXPECT_FALSE(shown.mainWindow.got(26277));

    // A new line (a configuration read): the target's and the next block's panels are made again on it.
    shown.setup().line = std::make_unique<BeamLine>(&shown.setup());
    shown.setup().line->CreatePermanentBlocks();
    EXPECT_EQ(panel->blockPanel(0)->block(), nullptr);
    (void)test::Screenshot(*panel, "setup-panel-new-line");
    SendCommand(panel.get(), 26277);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->blockPanel(0)->block(), static_cast<BLOCK*>(shown.setup().line->TargetBlock()));
    EXPECT_EQ(panel->blockPanel(1)->block(), shown.setup().line->StripperAsBlock());
    EXPECT_TRUE(container.panels().empty());
}

TEST(TShowSetup, ContainerOfAnEmptyLineAndOfUnusedFits)
{
    Shown shown;
    auto& fit = static_cast<BLOCK_Fit&>(*shown.add(blockkind::kFit));
    fit.SetActive(false);
    const auto panel = shown.show();
    TShowSetup2& container = *panel->container();
    EXPECT_TRUE(container.panels().empty());
    EXPECT_FALSE(container.scrollBar()->isVisible());
    EXPECT_GT(container.sizeRequest(), 0);
    EXPECT_GT(panel->containerExtraHeight(), 0);   // the container box shrank

    // A used fit gets its panel on the next rebuild; forty blocks scroll in steps of 10 pixels.
    fit.SetActive(true);
    for (int i = 0; i < 40; ++i)
        shown.add(blockkind::kDipole);
    SendCommand(panel.get(), 26277);
    QCoreApplication::processEvents();
    EXPECT_EQ(container.panels().size(), 41u);
    EXPECT_TRUE(container.scrollBar()->isVisible());
    EXPECT_LT(container.sizeRequest(), 0);
    EXPECT_GT(container.scrollBar()->maximum(), 0);
    EXPECT_EQ(container.scrollBar()->value(), 0);
}

TEST(TShowSetup, AfterALineEditTheBlockPanelsAreShownFromTheTop)
{
    Shown shown;
    for (int i = 0; i < 40; ++i)
        shown.add(blockkind::kDipole);
    const auto panel = shown.show();
    TShowSetup2& container = *panel->container();
    QScrollBar* bar = container.scrollBar();
    auto* panels = container.findChild<QWidget*>(QStringLiteral("panels"));
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(bar->isVisible());

    // The user has scrolled to the end of the line; the editor deletes the last block and closes with OK,
    // and the main window's refresh reaches the panel.
    bar->setValue(bar->maximum());
    ASSERT_LT(panels->y(), 0);
    shown.setup().LineEditorOpen = true;
    delete shown.setup().line->tail();
    shown.setup().LineEditorOpen = false;
    shown.setup().LineEditedInEditor = true;
    SendCommand(panel.get(), 26277);
    QCoreApplication::processEvents();
    EXPECT_EQ(container.panels().size(), 39u);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(panels->y(), 0);

    // And whenever the container's size changes afterwards.
    bar->setValue(bar->maximum());
    ASSERT_LT(panels->y(), 0);
    panel->resize(250, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(panels->y(), 0);
}

TEST(TShowSetup, ScreenshotShowsTheBoxesAndAGreyPanelAfterAFaradayCup)
{
    Shown shown;
    BLOCK* cup = shown.add(blockkind::kFaradayCup);
    shown.add(blockkind::kDipole);
    const auto panel = shown.show();
    const QImage shot = test::Screenshot(*panel, "setup-panel");
    ASSERT_EQ(shot.size(), QSize(250, 700));

    // The projectile box in its yellow-green, with text in it.
    const Rect& box = panel->boxes().projectile;
    EXPECT_EQ(shot.pixelColor(box.right - 30, box.bottom - 3), QColor(230, 255, 10));
    EXPECT_GT(test::InkIn(shot, QRect(box.left + 2, box.top + 2, box.right - 60, box.bottom - 4),
                          QColor(230, 255, 10)),
              100);
    // The file box below, with its names and the logo.
    const Rect& files = panel->boxes().files;
    EXPECT_GT(test::InkIn(shot, QRect(files.left + 2, files.top + 2, files.right - 4, files.bottom - files.top - 4),
                          QColor(215, 215, 20)),
              300);

    const std::vector<TShowBlock*>& panels = panel->container()->panels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_FALSE(panels[0]->afterFaradayCup());
    ASSERT_NE(panels[0]->enableBox(), nullptr);
    EXPECT_TRUE(panels[0]->enableBox()->isChecked());
    EXPECT_TRUE(panels[1]->afterFaradayCup());
    EXPECT_FALSE(panels[1]->button()->isEnabled());
    const QPoint grey = panels[1]->mapTo(panel.get(), QPoint(panels[1]->width() - 4, panels[1]->height() - 4));
    EXPECT_EQ(shot.pixelColor(grey), QColor(180, 180, 180));
    const QPoint lit = panels[0]->mapTo(panel.get(), QPoint(panels[0]->width() - 4, panels[0]->height() - 4));
    EXPECT_NE(shot.pixelColor(lit), QColor(180, 180, 180));

    // Clicks behind the cup do nothing; the cup's box switches it off and asks for a rebuild.
    QTest::mouseClick(panels[1], Qt::RightButton, {}, QPoint(200, 5));
    EXPECT_TRUE(shown.hooks.messages.empty());   // no "not available" box: nothing was opened
    QTest::mouseClick(panels[0]->enableBox(), Qt::LeftButton);
    EXPECT_FALSE(cup->IsEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.mainWindow.got(26277));
}

TEST(WindowMoves, OneCoordinateOrAStepKeepingTheSize)
{
    QWidget parent;
    parent.resize(400, 400);
    auto* window = new QWidget(&parent);
    window->setGeometry(10, 20, 50, 60);
    struct Row {
        const char* what;
        void (*move)(QWidget*, int);
        int value;
        QPoint expected;
    };
    const Row rows[] = {
        {"to y", MoveWindowToY, 35, {10, 35}},       {"to x", MoveWindowToX, 7, {7, 35}},
        {"down", MoveWindowDown, -5, {7, 30}},       {"right", MoveWindowRight, 13, {20, 30}},
        {"down by nothing", MoveWindowDown, 0, {20, 30}}, {"to where it is", MoveWindowToX, 20, {20, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.move(window, row.value);
        EXPECT_EQ(window->pos(), row.expected);
        EXPECT_EQ(window->size(), QSize(50, 60));
    }
    MoveWindowDown(nullptr, 3);   // no window: nothing
    int stored = 0;
    EXPECT_EQ(StoreInt(&stored, 42), &stored);
    EXPECT_EQ(stored, 42);
}

TEST(TShowSetup, TheAbrasionFissionBoxAndTheLogoTakeClicksWithEitherButton)
{
    Shown shown;
    shown.s().options.option.Mechanism_Reaction = 5;
    int afDialogs = 0;
    shown.dialogs.Register(TShowSetup::kAbrasionFissionDialog, "TAbrasionFissionDlg", DialogRegistry::Mode::Modal,
                           [&afDialogs](const DialogRequest& r) {
                               ++afDialogs;
                               return new FakeDialog(r.parent, TShowSetup::kAbrasionFissionDialog);
                           });
    const auto panel = shown.show();
    const Rect& af = panel->boxes().abrasionFission;
    ASSERT_GT(af.bottom - af.top, 0);
    EXPECT_TRUE(panel->compoundButton()->isHidden());
    const QImage shot = test::Screenshot(*panel, "setup-panel-abrasion-fission");
    EXPECT_GT(test::InkIn(shot, QRect(af.left + 2, af.top + 2, af.right - af.left - 4, af.bottom - af.top - 4),
                          QColor(230, 255, 10)),
              50);   // the three region rows

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        QTest::mouseClick(panel.get(), button, {}, QPoint((af.left + af.right) / 2, (af.top + af.bottom) / 2));
    }
    EXPECT_EQ(afDialogs, 2);

    ASSERT_FALSE(panel->logoRect().isEmpty());
    QTest::mouseClick(panel.get(), Qt::RightButton, {}, panel->logoRect().center());
    ASSERT_EQ(shown.hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(shown.hooks.openedDocuments[0],
              SetupPanelPictures()[static_cast<std::size_t>(panel->controller().logoIndex())].link);
}

// The letter buttons draw their letter in the desktop's widget font, which may be much larger than the
// panel's font 1 (a desktop font of 10-11 pt beside the program's small panel font): at any widget font each
// button leaves its letter room inside the style's frame, and the label beside it ("rojectile", "ragment")
// begins right of the button, so the two read as one word.
TEST(TShowSetup, LetterButtonsShowTheirLetterBesideItsLabelAtAnyWidgetFont)
{
    struct FontBack {
        QFont saved = QApplication::font();
        ~FontBack() { QApplication::setFont(saved); }
    } back;
    for (const int pixels : {12, 18, 24}) {
        SCOPED_TRACE(pixels);
        QFont big = back.saved;
        big.setPixelSize(pixels);
        QApplication::setFont(big);
        Shown shown;
        shown.s().options.option.Mechanism_Reaction = 1;   // projectile, compound and residue buttons shown
        const auto panel = shown.show();
        for (TMyButton* button : {panel->projectileButton(), panel->compoundButton(), panel->fragmentButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            ASSERT_TRUE(button->isVisible());
            QStyleOptionButton option;
            option.initFrom(button);
            option.rect = button->rect();
            const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            EXPECT_GE(inside.width(), button->fontMetrics().horizontalAdvance(button->text()));
            EXPECT_LT(button->geometry().right(), panel->metrics().textLeft) << "the label starts under the button";
            // The letter's ink lies inside the button, clear of its frame.
            const QImage face = button->grab().toImage();
            int ink = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    ink += QColor(face.pixel(x * face.width() / button->width(), y * face.height() / button->height()))
                               .lightness() < 100;
            EXPECT_GT(ink, pixels / 2);
        }
        (void)test::Screenshot(*panel, "setup-panel-letter-buttons-" + std::to_string(pixels));
    }
}
