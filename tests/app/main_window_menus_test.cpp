// The main window's menus as the user sees them in the started program: the texts that follow the
// production mechanism, the items and buttons the enablers grey, the dynamic plot items of the line's
// blocks, the state the refresh commands bring back in line, and a picture of the menu bar and the open
// File menu.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/window_commands.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/main_menu_resource.h"
#include "views/ui/TMyRecentFiles.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// The menu opened as the user opens it (its enablers run), then closed.
void openAndClose(const StartedProgram& p, QMenu* menu)
{
    menu->popup(p.frame()->mapToGlobal(QPoint(20, 20)));
    menu->close();
}

class ModelessDialog : public Dialog {
public:
    using Dialog::Dialog;
};

std::vector<std::string> texts(const QMenu* menu)
{
    std::vector<std::string> out;
    for (const QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

// An item's text as the menu shows it: the shortcut mark goes, "&&" shows one ampersand.
std::string shownText(const QAction* item)
{
    QString text = item->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&')).toStdString();
}

std::vector<int> ids(const QMenu* menu)
{
    std::vector<int> out;
    for (const QAction* a : menu->actions())
        out.push_back(CommandIdOf(a));
    return out;
}

// The darkest grey level of the area: text drawn greyed stays lighter than text drawn normally.
int darkest(const QImage& image, const QRect& area)
{
    int level = 255;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            level = std::min(level, qGray(image.pixel(x, y)));
    return level;
}

// The line behind the stripper replaced by blocks of the given kinds.
std::vector<BLOCK*> replaceLine(BeamLine& line, std::initializer_list<int> kinds)
{
    while (line.tail() != line.StripperAsBlock())
        delete line.tail();
    std::vector<BLOCK*> blocks;
    for (const int kind : kinds)
        blocks.push_back(CreateBlock(kind, nullptr, line.tail()));
    return blocks;
}

} // namespace

TEST(MainWindowMenus, TextsFollowTheMechanism)
{
    StartedProgram p;
    Session& s = p.session();
    QMenu* physics = p.menu().popup({menupos::kPhysicsModels});
    QMenu* plots = p.menu().popup({menupos::kPlot1D});
    const auto itemAt = [](QMenu* menu, int position) { return menu->actions().at(position); };
    struct Row { int mechanism; const char* options; const char* excitation; const char* velocity; };
    const Row rows[] = {
        {0, "Prefragment Search and Evaporation options", "Excitation energy of prefragment", "Velocity after reaction"},
        // 0 -> 4: only the velocity item changes.
        {4, "Prefragment Search and Evaporation options", "Excitation energy of prefragment",
         "Fission TKE && Emitted nucleons"},
        {1, "Evaporation options", "Excitation energy (for abrasion process only)", "Velocity after reaction"},
        {8, "Evaporation options", "Excitation energy (for abrasion process only)", "Velocity after reaction"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mechanism);
        s.options.option.Mechanism_Reaction = row.mechanism;
        EXPECT_TRUE(SendCommand(p.frame(), kCmRefreshMenuTexts));
        EXPECT_EQ(CommandIdOf(itemAt(physics, menupos::kPrefragmentOptions)), 18021);
        EXPECT_EQ(shownText(itemAt(physics, menupos::kPrefragmentOptions)), row.options);
        EXPECT_EQ(CommandIdOf(itemAt(physics, menupos::kExcitationEnergy)), 19976);
        EXPECT_EQ(shownText(itemAt(physics, menupos::kExcitationEnergy)), row.excitation);
        // The renamed items keep a shortcut letter, and the letters of the menu's items stay distinct (a
        // letter two items share only moves between them).
        std::map<int, std::string> letters;
        for (const QAction* item : physics->actions()) {
            const QKeySequence letter = QKeySequence::mnemonic(item->text());
            if (letter.isEmpty())
                continue;
            EXPECT_TRUE(letters.emplace(letter[0].toCombined(), shownText(item)).second)
                << shownText(item) << " takes the letter of " << letters[letter[0].toCombined()];
        }
        for (const int position : {menupos::kPrefragmentOptions, menupos::kExcitationEnergy})
            EXPECT_FALSE(QKeySequence::mnemonic(itemAt(physics, position)->text()).isEmpty())
                << shownText(itemAt(physics, position));
        EXPECT_EQ(CommandIdOf(itemAt(plots, menupos::kVelocityPlot)), 18979);
        EXPECT_EQ(itemAt(plots, menupos::kVelocityPlot)->text().toStdString(), row.velocity);
        EXPECT_EQ(p.menu().action(18979), itemAt(plots, menupos::kVelocityPlot));
        EXPECT_EQ(physics->actions().size(), 10);   // replaced in place, nothing added
    }
    // The renamed items still run their commands: the velocity plot asks its plot type (cancelled here).
    p.messages().clear();
    int asked = 0;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&asked] {
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            asked = dialog->resourceId();
            dialog->reject();
        }
    });
    cancel.start(10);
    p.menu().action(18979)->trigger();
    EXPECT_EQ(asked, 18821);
    EXPECT_TRUE(p.messages().empty());
}

TEST(MainWindowMenus, IsolGreysTheTargetStripperAndSettingCommands)
{
    StartedProgram p;
    Session& s = p.session();
    QMenu* experiment = p.menu().popup({2});
    QToolBar* bar = p.frame()->toolBar();
    const auto button = [bar](int id) {
        for (QAction* a : bar->actions())
            if (CommandIdOf(a) == id)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const std::vector<int> notIsol = {18843, 18844, 18847, 28847};
    for (const int mechanism : {8, 0}) {
        SCOPED_TRACE(mechanism);
        s.options.option.Mechanism_Reaction = mechanism;
        openAndClose(p, experiment);
        for (const int id : notIsol)
            EXPECT_EQ(p.menu().action(id)->isEnabled(), mechanism != 8) << id;
        EXPECT_TRUE(p.menu().action(18842)->isEnabled());   // the projectile stays
        // The tool bar follows when the program is idle (its timer's next tick).
        EXPECT_TRUE(QTest::qWaitFor([&] { return button(18884)->isEnabled() == (mechanism != 8); },
                                    test::kPatience_ms));     // wedge selection plot
        EXPECT_TRUE(button(18883)->isEnabled());                // Brho selection plot: optical blocks
    }

    // Only disabled optical blocks behind the stripper: both selection plots greyed.
    for (BLOCK* b = p.line().StripperAsBlock(); b; b = b->GetNext())
        if (b->IsOpticalElement())
            b->SetEnabled(false);
    p.frame()->UpdateToolBar();
    EXPECT_FALSE(button(18883)->isEnabled());
    EXPECT_FALSE(button(18884)->isEnabled());
}

TEST(MainWindowMenus, BusyAndDataEnablers)
{
    StartedProgram p;
    Session& s = p.session();
    TMainWindow* w = p.window();
    QMenu* file = p.menu().popup({menupos::kFile});
    // The Monte Carlo transmission dialog open: no document or configuration may be loaded, no line
    // edited.
    w->dialogRegistry().Register(TMainWindow::kMonteCarloDialog, "TMonteCarloDlg", DialogRegistry::Mode::Modeless,
                          [](const DialogRequest& r) { return new ModelessDialog(r.parent, 1055); });
    const std::vector<int> busy = {24332, 28332, 19020, 19706};
    w->TMainWindow::OpenRegisteredDialog(TMainWindow::kMonteCarloDialog);
    p.frame()->mainMenu()->updateAll();
    for (const int id : busy)
        EXPECT_FALSE(p.menu().action(id)->isEnabled()) << id;
    EXPECT_TRUE(p.menu().action(24333)->isEnabled());
    w->dialogRegistry().Close(TMainWindow::kMonteCarloDialog);
    openAndClose(p, file);
    EXPECT_TRUE(p.menu().action(24332)->isEnabled());
    p.menu().updateAll();
    for (const int id : busy)
        EXPECT_TRUE(p.menu().action(id)->isEnabled()) << id;

    // The enablers that read the settings, the line and the store.
    struct Row { const char* what; int id; std::function<void()> off, on; };
    BLOCK* material = nullptr;
    const Row rows[] = {
        {"prefragment excitation", 19976, [&s] { s.options.option.Mechanism_Reaction = 1; },
         [&s] { s.options.option.Mechanism_Reaction = 5; }},
        {"user cross sections from file", 18858, [&s] { s.options.option.Display_CrossSection_FitFile = 0; },
         [&s] { s.options.option.Display_CrossSection_FitFile = 1; }},
        {"update user files", 14243, [&s] { s.options.paths.WorkInROOT = 1; }, [&s] { s.options.paths.WorkInROOT = 0; }},
        {"gas pressure scan", 21482, [] {},
         [&p] { CreateBlock(blockkind::kGasFS, "GFS", p.line().StripperAsBlock()); }},
        {"production in material statistics", 18874, [&p, &material] {
             material = CreateBlock(blockkind::kMaterial, "M", p.line().StripperAsBlock());
         },
         [&material] {
             auto* matter = static_cast<BLOCK_Compound_CS*>(material);
             matter->SetThickness(100.0, 1);
             matter->SetFlag(1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.off();
        p.menu().updateAll();
        EXPECT_FALSE(p.menu().action(row.id)->isEnabled());
        row.on();
        p.menu().updateAll();
        EXPECT_TRUE(p.menu().action(row.id)->isEnabled());
    }
}

TEST(MainWindowMenus, BlocksBehindTheStripperGetDenseGreyableItems)
{
    StartedProgram p;
    TMainWindow* w = p.window();
    const std::vector<BLOCK*> blocks = replaceLine(
        p.line(), {blockkind::kDipole, blockkind::kFaradayCup, blockkind::kMaterial, blockkind::kFit});
    blocks[0]->SetEnabled(false);
    EXPECT_TRUE(SendCommand(p.frame(), kCmRefreshViews));

    // Three items after "Target" and "Stripper" in each distribution popup, in line order; the fitting
    // block gets none. The debug and Monte Carlo popups hold only the stripper before them.
    const std::vector<std::string> names = {blocks[0]->GetName(), blocks[1]->GetName(), blocks[2]->GetName()};
    for (int range = 0; range < 11; ++range) {
        SCOPED_TRACE(range);
        QMenu* popup = range == 10 ? p.menu().popup({menupos::kCalculations, menupos::kMonteCarlo})
                     : range == 9  ? p.menu().popup({menupos::kPlot1D, menupos::kDebugDistributions})
                                   : p.menu().popup({menupos::kPlot1D, range});
        ASSERT_NE(popup, nullptr);
        const int base = 36303 + 500 * range;
        std::vector<int> expectedIds = {base - 1, base, base + 1, base + 2};
        std::vector<std::string> expectedTexts = {"Stripper", names[0], names[1], names[2]};
        if (range < 9) {
            expectedIds.insert(expectedIds.begin(), base - 2);
            expectedTexts.insert(expectedTexts.begin(), "Target");
        }
        EXPECT_EQ(ids(popup), expectedIds);
        EXPECT_EQ(texts(popup), expectedTexts);
        // The disabled dipole and the material behind the enabled cup are greyed, the cup is not.
        openAndClose(p, popup);
        EXPECT_FALSE(p.menu().action(base)->isEnabled());
        EXPECT_TRUE(p.menu().action(base + 1)->isEnabled());
        EXPECT_FALSE(p.menu().action(base + 2)->isEnabled());
    }
    ASSERT_NE(w->plotMenuItems[1], nullptr);
    EXPECT_EQ(w->plotMenuItems[1]->text, names[1] + " selection plot");
    EXPECT_EQ(w->plotMenuItems[3], nullptr);
    EXPECT_EQ(w->plotMenuCount, 5);

    // The items run the distribution and Monte Carlo commands with their ids.
    p.menu().action(36804)->trigger();
    p.menu().action(41305)->trigger();   // greyed: nothing happens
    p.menu().action(41304)->trigger();
    EXPECT_EQ(p.window()->distributionCommands, std::vector<int>{36804});
    EXPECT_EQ(p.window()->monteCarloCommands, std::vector<int>{41304});

    // After the dipole is gone the ids are dense again from 36303.
    delete blocks[0];
    SendCommand(p.frame(), kCmRefreshViews);
    EXPECT_EQ(ids(p.menu().popup({menupos::kPlot1D, 0})), (std::vector<int>{36301, 36302, 36303, 36304}));
    EXPECT_EQ(p.menu().action(36305), nullptr);
    EXPECT_EQ(w->plotMenuCount, 4);

    // A line of target and stripper only: no dynamic items.
    replaceLine(p.line(), {});
    SendCommand(p.frame(), kCmRefreshViews);
    EXPECT_EQ(ids(p.menu().popup({menupos::kPlot1D, 3})), (std::vector<int>{37801, 37802}));
    EXPECT_EQ(w->plotMenuCount, 2);
    EXPECT_TRUE(p.messages().empty());
}

TEST(MainWindowMenus, ALineLongerThanTheSlotsGetsOneMessage)
{
    StartedProgram p;
    TMainWindow* w = p.window();
    replaceLine(p.line(), {});
    for (int i = 0; i < plotmenu::kSlots + 2; ++i)
        CreateBlock(blockkind::kDrift, nullptr, p.line().tail());
    w->RebuildPlotMenu();
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "Error");
    EXPECT_EQ(p.messages()[0].text, "Number not in range");
    EXPECT_NE(w->plotMenuItems[plotmenu::kSlots - 1], nullptr);
    EXPECT_EQ(w->plotMenuCount, 2 + plotmenu::kSlots);
    EXPECT_EQ(p.menu().popup({menupos::kPlot1D, 0})->actions().size(), 2 + plotmenu::kSlots);
    EXPECT_EQ(w->FindFreePlotMenuSlot(plotmenu::kFirstId, plotmenu::kRangeEnd), -1);
    EXPECT_EQ(p.messages().size(), 2u);

    // The next rebuild frees every slot first.
    replaceLine(p.line(), {blockkind::kDrift});
    p.messages().clear();
    w->RebuildPlotMenu();
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(w->plotMenuCount, 3);
}

TEST(MainWindowMenus, SynchroniseStateBringsTheSetUpBackInLine)
{
    StartedProgram p;
    Session& s = p.session();
    LineSetup& setup = s.lineSetup;
    // A calculated fragment, a changed beam and target material, stale optics.
    CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(Creglage(s.options.option, 20, 28, 20)));
    p.line().Optics().recalculations = 7;
    ASSERT_TRUE(setup.projectile->SetZNQ(36, 50, 34));   // 86Kr 34+
    setup.line->TargetBlock()->Material().SetIngredientZ(0, 6, true);
    s.options.option.Mechanism_Reaction = 8;
    s.windows.DocumentModifiedFlag = false;

    EXPECT_TRUE(SendCommand(p.frame(), kCmSynchroniseState));
    // ISOL: the setting fragment is the beam, each charge state its charge.
    const Creglage& setting = *setup.settingFragment;
    EXPECT_EQ(setting.GetZ(), 36);
    EXPECT_EQ(setting.GetN(), 50);
    for (const int q : setting.ChargeStates())
        EXPECT_EQ(q, 34);
    // The fusion system follows the beam and the target.
    EXPECT_EQ(setup.fusion->GetProjectile().GetZ(), 36);
    EXPECT_EQ(setup.fusion->GetTarget().GetZ(), 6);
    EXPECT_EQ(setup.fusion->GetZ(), 42);
    // The rates are cleared, the line recalculated once since.
    EXPECT_EQ(CalculatedFragments().Top(), -1);
    EXPECT_EQ(p.frame()->countGadget()->text().trimmed(), QStringLiteral("Ncalc=0"));
    EXPECT_TRUE(s.windows.DocumentModifiedFlag);
    EXPECT_EQ(p.line().Optics().recalculations, 1);
    EXPECT_EQ(shownText(p.menu().action(18021)), "Evaporation options");
    EXPECT_TRUE(p.messages().empty());
}

TEST(MainWindowMenus, ClearingTheRatesKeepsThreeReactionBlocks)
{
    StartedProgram p;
    std::vector<BLOCK*> blocks = replaceLine(p.line(), {blockkind::kWedge, blockkind::kMaterial, blockkind::kMaterial,
                                                        blockkind::kMaterial});
    for (BLOCK* b : blocks) {
        auto* matter = static_cast<BLOCK_Compound_CS*>(b);
        matter->SetThickness(100.0, 1);
        matter->SetFlag(1);
    }
    EXPECT_TRUE(SendCommand(p.frame(), kCmClearRates));
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "\"ZEFO++\" -  Attention!");
    EXPECT_EQ(p.messages()[0].text, "Number of secondary targets\n\rexceeds the maximum (3)!\n\rZEFO++ has corrected that");
    EXPECT_EQ(static_cast<BLOCK_Compound_CS*>(blocks[3])->GetFlag(), 0);
    EXPECT_EQ(static_cast<BLOCK_Compound_CS*>(blocks[2])->GetFlag(), 1);
    // The views are refreshed once the events before are done; the count then settles.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.window()->plotMenuCount, 6);
}

TEST(MainWindowMenus, PictureOfTheMenuBarAndTheOpenFileMenu)
{
    StartedProgram p;
    TFrame* frame = p.frame();
    // The Monte Carlo dialog open, so that the File menu has greyed items.
    p.window()->dialogRegistry().Register(TMainWindow::kMonteCarloDialog, "TMonteCarloDlg", DialogRegistry::Mode::Modeless,
                                   [](const DialogRequest& r) { return new ModelessDialog(r.parent, 1055); });
    p.window()->TMainWindow::OpenRegisteredDialog(TMainWindow::kMonteCarloDialog);

    std::vector<std::string> titles;
    for (const QAction* a : frame->menuBar()->actions())
        titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{" &File ", " &Options ", " &Experiment Settings ", " Physics &Models ",
                                                " &Calculations ", " &Utilities ", " 1D-&Plot ", " &2D-Plot ",
                                                " &Databases ", " &Help "}));
    QMenu* file = p.menu().popup({menupos::kFile});
    EXPECT_EQ(texts(file), (std::vector<std::string>{"&Open...", "Append &blocks from file...", "&Save", "Save &As...",
                                                     "&View", "&Comments", "-", "Co&nfiguration", "O&ptions",
                                                     "&Results", "-", "E&xit\tAlt+F4"}));

    const QImage window = test::SaveScreenshot(frame->grab().toImage(), "main-window-menus");
    ASSERT_FALSE(window.isNull());
    file->popup(frame->mapToGlobal(frame->menuBar()->actionGeometry(frame->menuBar()->actions()[0]).bottomLeft()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    const QImage saved = test::SaveScreenshot(file->grab().toImage(), "file-menu");
    ASSERT_FALSE(saved.isNull());

    // Greyed items are drawn lighter than the others; the shortcut of Exit is drawn beside its text.
    const qreal scale = saved.devicePixelRatio();
    const auto area = [file, scale](int id) {
        for (QAction* a : file->actions())
            if (CommandIdOf(a) == id) {
                const QRect r = file->actionGeometry(a);
                return QRect(r.topLeft() * scale, r.size() * scale);
            }
        return QRect();
    };
    EXPECT_FALSE(p.menu().action(24332)->isEnabled());
    EXPECT_TRUE(p.menu().action(24333)->isEnabled());
    EXPECT_GT(darkest(saved, area(24332)), darkest(saved, area(24333)) + 40);
    EXPECT_GT(darkest(saved, area(28332)), darkest(saved, area(24342)) + 40);
    const QRect exit = area(24310);
    const QRect exitRight(exit.center().x(), exit.top(), exit.width() / 2, exit.height());
    EXPECT_LT(darkest(saved, exitRight), 128) << "no shortcut text right of \"Exit\"";
    // The menu bar shows its titles: ink in the bar.
    const QRect bar = frame->menuBar()->geometry();
    EXPECT_LT(darkest(window, bar), 128);
    file->close();
    p.window()->dialogRegistry().Close(TMainWindow::kMonteCarloDialog);
}

namespace {

// The items of a menu or menu bar that share a mnemonic, one text per clash ("'A': &Append..., Save &As...").
// Hidden items take no key; "&&" is an ampersand, not a mnemonic.
std::vector<std::string> mnemonicClashes(const QList<QAction*>& items)
{
    std::map<int, std::vector<std::string>> byKey;
    for (const QAction* a : items) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
        if (!mnemonic.isEmpty())
            byKey[mnemonic[0].key()].push_back(a->text().toStdString());
    }
    std::vector<std::string> clashes;
    for (const auto& [key, texts] : byKey) {
        if (texts.size() < 2)
            continue;
        std::string clash = "'" + QKeySequence(key).toString().toStdString() + "':";
        for (const std::string& text : texts)
            clash += " \"" + text + "\"";
        clashes.push_back(clash);
    }
    return clashes;
}

// The clashes of a popup and of every popup below it, each named by its path from the menu bar.
void collectClashes(const QMenu* menu, const std::string& path, std::vector<std::string>& out)
{
    for (const std::string& clash : mnemonicClashes(menu->actions()))
        out.push_back(path + " " + clash);
    for (const QAction* a : menu->actions())
        if (a->menu())
            collectClashes(a->menu(), path + " > " + a->text().toStdString(), out);
}

std::vector<std::string> clashesOfMenuBar(const QMenuBar* bar)
{
    std::vector<std::string> out;
    for (const std::string& clash : mnemonicClashes(bar->actions()))
        out.push_back("menu bar " + clash);
    for (const QAction* a : bar->actions())
        if (a->menu())
            collectClashes(a->menu(), a->text().toStdString(), out);
    return out;
}

} // namespace

// A mnemonic that two items of a menu share only moves the highlight between them when its key is
// pressed. Every menu, walked as built: the menu bar and each popup below it, with the texts that each
// production mechanism gives, the items of the line's blocks (one named with an "&") and recent files.
TEST(MainWindowMenus, EveryMenuHasUniqueMnemonics)
{
    StartedProgram p;
    const std::vector<BLOCK*> blocks = replaceLine(p.line(), {blockkind::kMaterial, blockkind::kDipole});
    blocks[0]->SetName("Wedge &Degrader", true);
    blocks[1]->SetName("D&1", true);
    SendCommand(p.frame(), kCmRefreshViews);
    p.app->RecentFiles().SaveMenuChoice((p.f.root / "R&D one.zpp").string());
    p.app->RecentFiles().SaveMenuChoice((p.f.root / "&Open.zpp").string());
    p.app->RecentFiles().RebuildMenu(p.menu());

    for (const int mechanism : {0, 1, 2, 4, 7, 8}) {
        SCOPED_TRACE(mechanism);
        p.session().options.option.Mechanism_Reaction = mechanism;
        SendCommand(p.frame(), kCmRefreshMenuTexts);
        EXPECT_EQ(clashesOfMenuBar(p.frame()->menuBar()), std::vector<std::string>{});
    }
    // Names from the user show as typed: the items of the blocks and the recent files carry no mnemonic
    // of theirs.
    const QAction* wedge = p.menu().action(36303);
    ASSERT_NE(wedge, nullptr);
    EXPECT_TRUE(QKeySequence::mnemonic(wedge->text()).isEmpty());
    EXPECT_EQ(QKeySequence::mnemonic(p.menu().action(TMyRecentFiles::kFirstCommand)->text()),
              QKeySequence(Qt::ALT | Qt::Key_1));
}
