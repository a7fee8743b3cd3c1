// The production mechanism dialog as the user meets it: the mechanism radio buttons and the additional
// boxes against the selection mask, the settings dialogs it opens (recorded by a fake), the refresh
// commands OK sends (recorded by a main window), the cells refused at OK with nothing written, Cancel,
// the three Browse buttons, and what each of the four pages draws.
#include "dialogs/mechanism/ui/TMechanismDlg.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "press_button.h"
#include "session/Session.h"
#include "support/dbf_fixture.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegion>
#include <QTabBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

namespace fs = std::filesystem;
using Dlg = TMechanismDlg;   // (file-local names differ from the other dialogs' tests: unity builds)

std::uint32_t bits(std::initializer_list<int> mechanisms)
{
    std::uint32_t mask = 0;
    for (const int m : mechanisms)
        mask |= 1u << m;
    return mask;
}

// Every value the dialog may write at OK, in one comparable list (the file names aside: they change while
// the dialog is open).
std::vector<double> editedValues(const Options& o)
{
    const s_option& p = o.option;
    const ProgramOptionValues& v = o.values;
    return {double(p.Mechanism_Reaction), double(o.MechanismMask), double(p.Mechanism_ChargeState),
            double(p.Mechanism_EnergyLoss), double(p.Mechanism_EnergyStraggling),
            double(p.Mechanism_AngularStraggling), double(p.Mechanism_EnerStrag_method),
            double(p.Mechanism_EnerStrag_shape), double(p.Mechanism_equil_thickness), v.Mechanism_CoefStraggK1,
            v.Mechanism_CoefStraggK2, v.Mechanism_G_LeonD, v.Mechanism_G_LeonA, v.Mechanism_G_LeonP,
            double(p.Mechanism_EquilibriumMode), p.Mechanism_UB_Global, double(p.Mechanism_MinZ_Global),
            double(p.Mechanism_UseChargeForEnergy), p.Mechanism_EnergyValueForChargeAuto,
            double(p.Mechanism_ChargeStateOptimimzation), double(p.Mechanism_ZmQ_AfterReaction),
            double(p.Mechanism_ionization_energy), double(o.OptionGroupMask)};
}

void typeCell(QWidget& dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    ASSERT_TRUE(cell->isEnabled()) << id;
    cell->selectAll();
    QTest::keyClick(cell, Qt::Key_Delete);
    QTest::keyClicks(cell, text);
}

// A model chosen in a combo box as the user chooses it.
void choose(QWidget& dlg, int id, int index)
{
    auto* box = FindControl<QComboBox>(&dlg, id);
    ASSERT_NE(box, nullptr) << id;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void showMechanismPage(Dlg& dlg, int page)
{
    auto* tabs = FindControl<QTabBar>(&dlg, Dlg::kTabs);
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    ASSERT_EQ(dlg.currentPage(), page);
}

// A user folder and a program folder of their own, the mass holder made as at start, scripted message
// boxes, a main window and settings dialogs that write down what they get.
class MechanismDialogTest : public testing::Test {
protected:
    MechanismDialogTest()
    {
        Session& s = state();
        s.options.paths.userFolder = (dir / "user").string() + "/";
        s.options.paths.workFolder = s.options.paths.userFolder;
        s.options.paths.programFolder = (dir / "program").string() + "/";
        s.options.paths.programFolderWritable = false;
        fs::create_directories(dir / "user" / "bin");
        fs::create_directories(dir / "program" / "bin");
        s.options.option.Mechanism_Reaction = 0;
        s.options.MechanismMask = bits({0});
        CreateMassTables(s.nuclear, s.options.paths);
        SetMainCommandWindow(&mainWindow);
    }
    ~MechanismDialogTest() override { SetMainCommandWindow(nullptr); }

    Session& state() { return session.state(); }
    Options& options() { return state().options; }
    fs::path settingsFile() const { return dir / "user" / "zefopp.ini"; }
    fs::path userBin() const { return dir / "user" / "bin"; }

    std::unique_ptr<Dlg> open()
    {
        auto dlg = std::make_unique<Dlg>(nullptr, state(), [this](QWidget*, int resource, int argument) {
            opened.emplace_back(resource, argument);
            return subDialog ? subDialog(resource, argument) : IDCANCEL;
        });
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    // A mass-excess file of two entries.
    fs::path massFile(const fs::path& path)
    {
        WriteFile(path, "20028 -44.2 0.001\n20026 -38.5 0.01\n");
        return path;
    }

    TempDir dir;
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installedHooks{hooks};
    RecordingTarget mainWindow;
    std::vector<std::pair<int, int>> opened;              // (resource, argument) of each settings dialog
    std::function<int(int resource, int argument)> subDialog;   // what a settings dialog does
};

} // namespace

TEST_F(MechanismDialogTest, OpensWithTheCurrentMechanismAndItsVariant)
{
    struct Row { int reaction, HML, radio, variant; std::uint32_t mask; };
    const Row rows[] = {
        {0, 7, 0, 0, bits({0})},
        {5, 7, 4, 1, bits({4, 5, 6})},   // abrasion-fission current: the variants HML asks for
        {6, 0, 4, 2, bits({6})},         // HML 0: the current variant alone
        {7, 2, 7, 1, bits({7})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reaction);
        options().option.Mechanism_Reaction = row.reaction;
        options().option.AbrasionFission_HML = row.HML;
        options().MechanismMask = bits({row.reaction});
        auto dlg = open();
        EXPECT_TRUE(options().MechanismDialogOpen);
        EXPECT_EQ(dlg->windowTitle(), "Production Mechanism");
        EXPECT_TRUE(IsChecked(dlg.get(), Dlg::kMechanismRadio + row.radio));
        EXPECT_EQ(state().AbrasionFissionChoice, row.variant);
        EXPECT_EQ(options().MechanismMask, row.mask);
        // The two further abrasion-fission buttons and the settings of the rows without a dialog are hidden.
        for (const int id : {7105, 7106, 7116, 7117, 7118, 7119})
            EXPECT_FALSE(dlg->control(id)->isVisible()) << id;
        EXPECT_EQ(CellText(dlg.get(), Dlg::kReactionText).rfind("48Ca(", 0), 0u) << CellText(dlg.get(), Dlg::kReactionText);
        // Clicking the button of the current mechanism again keeps it.
        press(*dlg, Dlg::kMechanismRadio + row.radio);
        EXPECT_EQ(options().option.Mechanism_Reaction, row.reaction);
        dlg->reject();
        EXPECT_FALSE(options().MechanismDialogOpen);
    }
}

TEST_F(MechanismDialogTest, ChoosingAMechanismAndTheAdditionalBoxes)
{
    struct Row {
        const char* what;
        int reaction;
        std::uint32_t mask;
        int HML;
        std::vector<int> clicks;
        int reactionAfter;
        std::uint32_t maskAfter;
        std::vector<int> ticked;   // boxes 0..5 shown ticked after
    };
    const std::vector<Row> rows = {
        {"an unselected mechanism is selected alone", 0, bits({0, 1}), 7, {7103}, 3, bits({3}), {3}},
        {"a ticked one keeps the others, the former stays ticked", 0, bits({0, 1, 7}), 7, {7101}, 1,
         bits({0, 1, 7}), {0, 1, 5}},
        {"ticking two more", 0, bits({0}), 7, {12783, 12786}, 0, bits({0, 2, 7}), {0, 2, 5}},
        {"unticking one", 0, bits({0, 1}), 7, {12782}, 0, bits({0}), {0}},
        {"abrasion-fission with HML 7 after a box change", 4, bits({4}), 7, {12781}, 4, bits({0, 4, 5, 6}),
         {0, 4}},
        {"ticking abrasion-fission with HML 0 adds none", 0, bits({0}), 0, {12785}, 0, bits({0}), {0, 4}},
        {"ticking abrasion-fission with HML 5", 0, bits({0}), 5, {12785}, 0, bits({0, 4, 6}), {0, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options().option.Mechanism_Reaction = row.reaction;
        options().option.AbrasionFission_HML = row.HML;
        options().MechanismMask = row.mask;
        auto dlg = open();
        for (const int id : row.clicks)
            press(*dlg, id);
        EXPECT_EQ(options().option.Mechanism_Reaction, row.reactionAfter);
        EXPECT_EQ(options().MechanismMask, row.maskAfter);
        for (int box = 0; box < kAdditionalBoxes; ++box) {
            const bool ticked = std::find(row.ticked.begin(), row.ticked.end(), box) != row.ticked.end();
            EXPECT_EQ(IsChecked(dlg.get(), Dlg::kAdditionalBox + box), ticked) << box;
        }
        dlg->reject();
    }
}

TEST_F(MechanismDialogTest, PicturesBoxesAndSettingsFollowTheChoice)
{
    struct Row { int radio; int picture; };   // -1: none
    const Row rows[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {7, 5}, {8, -1}};
    auto dlg = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radio);
        press(*dlg, Dlg::kMechanismRadio + row.radio);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dlg->control(Dlg::kPicture + i)->isVisible(), i == row.picture) << i;
        // Only the settings of the mechanism chosen can be opened; ISOL has none.
        for (int row2 = 0; row2 <= 8; ++row2)
            EXPECT_EQ(dlg->control(Dlg::kSettingsButton + row2)->isEnabled(), row2 == row.radio && row.radio != 8)
                << row2;
        // ISOL: none of the six boxes can be ticked.
        for (int box = 0; box < kAdditionalBoxes; ++box) {
            const bool own = box == (row.radio == 7 ? 5 : row.radio);
            EXPECT_EQ(dlg->control(Dlg::kAdditionalBox + box)->isEnabled(), row.radio != 8 && !own) << box;
        }
    }
    EXPECT_EQ(options().option.Mechanism_Reaction, 8);
    // The pictures belong to the first page.
    press(*dlg, Dlg::kMechanismRadio + 0);
    showMechanismPage(*dlg, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(dlg->control(Dlg::kPicture + i)->isVisible()) << i;
    dlg->reject();
}

TEST_F(MechanismDialogTest, OpensTheSettingsOfEachMechanism)
{
    struct Row { int radio, button, resource, argument; };
    const Row rows[] = {
        {0, 7111, Dlg::kFragmentationDialog, 0}, {1, 7112, Dlg::kFusionDialog, 0}, {2, 7113, Dlg::kFusionDialog, 1},
        {3, 7114, Dlg::kCoulombFissionDialog, 0}, {4, 7115, Dlg::kAbrasionFissionDialog, 0},
    };
    auto dlg = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        opened.clear();
        press(*dlg, Dlg::kMechanismRadio + row.radio);
        QTest::mouseClick(dlg->control(row.button), Qt::LeftButton);
        EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{row.resource, row.argument}}));
    }

    // The prefragment options tell the main window after OK only; a child's request does so at once.
    showMechanismPage(*dlg, 1);
    for (const int answer : {IDCANCEL, IDOK}) {
        opened.clear();
        mainWindow.log.clear();
        subDialog = [answer](int, int) { return answer; };
        QTest::mouseClick(dlg->control(Dlg::kPrefragmentOptions), Qt::LeftButton);
        EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{Dlg::kPrefragmentDialog, 10}}));
        const std::vector<int> expected = answer == IDOK ? std::vector<int>{26203, 26208} : std::vector<int>{};
        EXPECT_EQ(mainWindow.log, expected);
    }
    mainWindow.log.clear();
    EXPECT_TRUE(SendCommand(dlg.get(), Dlg::kRefreshRequest));
    EXPECT_EQ(mainWindow.log, (std::vector<int>{26203, 26208}));

    showMechanismPage(*dlg, 2);
    opened.clear();
    QTest::mouseClick(dlg->control(Dlg::kSuppression), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{Dlg::kSuppressionDialog, 0}}));
    dlg->reject();
}

TEST_F(MechanismDialogTest, TheAbrasionFissionSettingsChangeTheVariant)
{
    options().option.Mechanism_Reaction = 4;
    options().option.AbrasionFission_HML = 7;
    options().MechanismMask = bits({4});
    auto dlg = open();
    EXPECT_EQ(options().MechanismMask, bits({4, 5, 6}));
    // The settings make the high variant current and ask for the middle and high ones only.
    subDialog = [this](int resource, int) {
        EXPECT_EQ(resource, Dlg::kAbrasionFissionDialog);
        options().option.Mechanism_Reaction = 6;
        options().option.AbrasionFission_HML = 6;
        return IDOK;
    };
    QTest::mouseClick(dlg->control(7115), Qt::LeftButton);
    EXPECT_EQ(state().AbrasionFissionChoice, 2);
    EXPECT_EQ(options().MechanismMask, bits({5, 6}));
    press(*dlg, Dlg::kMechanismRadio + 0);
    press(*dlg, Dlg::kMechanismRadio + 4);
    EXPECT_EQ(options().option.Mechanism_Reaction, 6);
    // Only another variant: the same mechanism for the main window.
    dlg->accept();
    EXPECT_EQ(mainWindow.log, (std::vector<int>{26203, 26208, 26202}));
}

TEST_F(MechanismDialogTest, OkSendsTheRefreshOfWhatChanged)
{
    struct Row {
        const char* what;
        int reaction;
        std::vector<int> clicks;
        int last;
    };
    const std::vector<Row> rows = {
        {"nothing changed", 0, {}, 26202},
        {"another mechanism", 0, {7101}, 18877},
        {"there and back", 0, {7103, 7100}, 26202},
        {"only a box", 0, {12782}, 26202},
        {"ISOL", 0, {7108}, 18877},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options().option.Mechanism_Reaction = row.reaction;
        options().MechanismMask = bits({row.reaction});
        mainWindow.log.clear();
        auto dlg = open();
        for (const int id : row.clicks)
            press(*dlg, id);
        dlg->accept();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_FALSE(options().MechanismDialogOpen);
        EXPECT_EQ(mainWindow.log, (std::vector<int>{26203, 26208, row.last}));
        EXPECT_TRUE(hooks.messages.empty());
        EXPECT_FALSE(fs::exists(settingsFile()));   // no file name changed
    }
    EXPECT_FALSE(IsGroupMarked(options(), {GroupMask::Option, Dlg::kOptionGroup}));
}

TEST_F(MechanismDialogTest, OkWritesTheModelsAndMakeDefaultMarksTheGroup)
{
    auto dlg = open();
    showMechanismPage(*dlg, 1);
    choose(*dlg, Dlg::kEnergyLoss, 1);
    choose(*dlg, Dlg::kEnergyStraggling, 0);
    choose(*dlg, Dlg::kAngularStraggling, 3);
    typeCell(*dlg, Dlg::kSlope, "0.3");
    typeCell(*dlg, Dlg::kFreeMember, "2e0");
    press(*dlg, Dlg::kShapeGaussian);
    press(*dlg, Dlg::kInterpolation);
    showMechanismPage(*dlg, 2);
    choose(*dlg, Dlg::kChargeModel, 4);
    typeCell(*dlg, Dlg::kLeonWidth, "2.5");
    typeCell(*dlg, Dlg::kUB, "100");
    typeCell(*dlg, Dlg::kMinZ, "40");
    typeCell(*dlg, Dlg::kZmQ, "3");
    press(*dlg, Dlg::kNonEquilibrium);
    press(*dlg, Dlg::kChargeForEnergyYes);
    showMechanismPage(*dlg, 3);
    press(*dlg, Dlg::kIonisationEnergy);
    press(*dlg, Dlg::kMakeDefault);
    dlg->accept();
    const s_option& o = options().option;
    EXPECT_EQ(o.Mechanism_EnergyLoss, 1);
    EXPECT_EQ(o.Mechanism_EnergyStraggling, 0);
    EXPECT_EQ(o.Mechanism_AngularStraggling, 3);
    EXPECT_EQ(options().values.Mechanism_CoefStraggK1, 0.3);
    EXPECT_EQ(options().values.Mechanism_CoefStraggK2, 2.0);
    EXPECT_EQ(o.Mechanism_EnerStrag_shape, 0);
    EXPECT_EQ(o.Mechanism_EnerStrag_method, 0);
    EXPECT_EQ(o.Mechanism_ChargeState, 4);
    EXPECT_EQ(options().values.Mechanism_G_LeonD, 2.5);
    EXPECT_EQ(o.Mechanism_UB_Global, 100.0);
    EXPECT_EQ(o.Mechanism_MinZ_Global, 40);
    EXPECT_EQ(o.Mechanism_ZmQ_AfterReaction, 3);
    EXPECT_EQ(o.Mechanism_EquilibriumMode, 1);
    EXPECT_EQ(o.Mechanism_UseChargeForEnergy, 1);
    EXPECT_EQ(o.Mechanism_ionization_energy, 0);
    EXPECT_TRUE(IsGroupMarked(options(), {GroupMask::Option, Dlg::kOptionGroup}));
}

TEST_F(MechanismDialogTest, CellsFollowTheModelsChosen)
{
    struct Row { int charge, straggling; bool onlyCalculations; int chargeForEnergy; bool leon, global, slope, database, energy; };
    const Row rows[] = {
        {0, 1, false, 2, false, false, false, true, true},
        {1, 0, true, 0, true, false, true, false, false},
        {3, 2, false, 1, false, true, false, true, false},
        {4, 0, false, 2, true, true, true, true, true},
    };
    auto dlg = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.charge);
        showMechanismPage(*dlg, 1);
        choose(*dlg, Dlg::kEnergyStraggling, row.straggling);
        showMechanismPage(*dlg, 2);
        choose(*dlg, Dlg::kChargeModel, row.charge);
        press(*dlg, Dlg::kChargeForEnergyNo + row.chargeForEnergy);
        showMechanismPage(*dlg, 3);
        press(*dlg, row.onlyCalculations ? Dlg::kOnlyCalculations : Dlg::kDatabaseAndCalculations);
        for (const int id : {Dlg::kLeonWidth, Dlg::kLeonCorrection, Dlg::kLeonPower})
            EXPECT_EQ(dlg->control(id)->isEnabled(), row.leon) << id;
        for (const int id : {Dlg::kAlwaysEquilibrium, Dlg::kNonEquilibrium, Dlg::kUB, Dlg::kMinZ})
            EXPECT_EQ(dlg->control(id)->isEnabled(), row.global) << id;
        for (const int id : {Dlg::kSlope, Dlg::kFreeMember})
            EXPECT_EQ(dlg->control(id)->isEnabled(), row.slope) << id;
        EXPECT_EQ(dlg->control(Dlg::kMassDatabase)->isEnabled(), row.database);
        EXPECT_EQ(dlg->control(Dlg::kAutoEnergy)->isEnabled(), row.energy);
    }
    // The database is named by the evaluation the installation ships.
    auto* database = qobject_cast<QComboBox*>(dlg->control(Dlg::kMassDatabase));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->itemText(0), QStringLiteral("0 - AME2020 (database)"));
    dlg->reject();
}

// A refused cell, after a new mass file was browsed: the dialog stays open and nothing is written, neither
// the options nor the mass holder nor the settings file, and the set-up panel still waits.
TEST_F(MechanismDialogTest, ARefusedCellWritesNothing)
{
    struct Row {
        const char* what;
        int cell;
        const char* typed;
        const char* caption;   // null: accepted
        const char* text;
    };
    const Row rows[] = {
        {"dn 0.1", Dlg::kLeonWidth, "0.1", "\"ZEFO++\" -  Attention!", "Coefficients for Leon's distribution are wrong!"},
        {"gzt 11", Dlg::kLeonCorrection, "11", "\"ZEFO++\" -  Attention!", "Coefficients for Leon's distribution are wrong!"},
        {"Zp power 0.00001", Dlg::kLeonPower, "0.00001", "\"ZEFO++\" -  Attention!",
         "Coefficients for Leon's distribution are wrong!"},
        {"UB 30", Dlg::kUB, "30", "Error!", "Value is not in the range 35 to 200."},
        {"Zfrag 201", Dlg::kMinZ, "201", "Error!", "Value is not in the range 2 to 200."},
        {"Z - Q of the projectile's Z", Dlg::kZmQ, "20", "Error!", "Value is not in the range 0 to 19."},
        {"dn 10", Dlg::kLeonWidth, "10", nullptr, nullptr},
    };
    const fs::path mine = massFile(userBin() / "mine.zmx");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options().option.Mechanism_ChargeState = 4;   // every checked cell live
        options().paths.massExcessFile = "AME2016.zmx";
        const std::vector<double> before = editedValues(options());
        const s_mass* holder = state().nuclear.mass.get();
        const std::string holderFile = holder->path();
        hooks.messages.clear();
        mainWindow.log.clear();

        auto dlg = open();
        showMechanismPage(*dlg, 3);
        WhenFileDialogChooses(mine);
        QTest::mouseClick(dlg->control(Dlg::kBrowseMassExcess), Qt::LeftButton);
        EXPECT_EQ(CellText(dlg.get(), Dlg::kMassExcessName), "mine.zmx");
        showMechanismPage(*dlg, 2);
        typeCell(*dlg, row.cell, row.typed);
        dlg->accept();
        if (!row.caption) {
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(options().values.Mechanism_G_LeonD, 10.0);
            EXPECT_NE(state().nuclear.mass.get(), holder);   // a new holder on the new file
            EXPECT_TRUE(fs::exists(settingsFile()));
            continue;
        }
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->currentPage(), 2);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, row.caption);
        EXPECT_EQ(hooks.messages[0].text, row.text);
        EXPECT_EQ(editedValues(options()), before);
        EXPECT_EQ(state().nuclear.mass.get(), holder);
        EXPECT_EQ(holder->path(), holderFile);
        EXPECT_FALSE(fs::exists(settingsFile()));
        EXPECT_TRUE(options().MechanismDialogOpen);
        EXPECT_TRUE(mainWindow.log.empty());
        dlg->reject();
        EXPECT_EQ(options().paths.massExcessFile, "AME2016.zmx");
    }
}

TEST_F(MechanismDialogTest, CancelPutsBackTheMechanismTheMaskAndTheNames)
{
    options().option.Mechanism_Reaction = 1;
    options().MechanismMask = bits({1, 7});
    options().paths.massExcessFile = "AME2016.zmx";
    options().paths.isomerDatabaseFile = "isomer.dbf";
    options().paths.userDBFFile.clear();
    const fs::path mine = massFile(userBin() / "mine.zmx");
    ASSERT_TRUE(WriteDbfTable(dir / "user" / "bin" / "users.dbf", CharacterFields(22, 10), {}));
    auto dlg = open();
    press(*dlg, Dlg::kAdditionalBox + 0);
    press(*dlg, Dlg::kAdditionalBox + 3);
    press(*dlg, Dlg::kMechanismRadio + 7);
    showMechanismPage(*dlg, 3);
    WhenFileDialogChooses(mine);
    QTest::mouseClick(dlg->control(Dlg::kBrowseMassExcess), Qt::LeftButton);
    WhenFileDialogChooses(dir / "user" / "bin" / "users.dbf");
    QTest::mouseClick(dlg->control(Dlg::kBrowseUserDatabase), Qt::LeftButton);
    EXPECT_EQ(options().paths.massExcessFile, "mine.zmx");
    EXPECT_EQ(options().paths.userDBFFile, "users.dbf");
    EXPECT_NE(options().MechanismMask, bits({1, 7}));
    dlg->reject();
    EXPECT_EQ(options().option.Mechanism_Reaction, 1);
    EXPECT_EQ(options().MechanismMask, bits({1, 7}));
    EXPECT_EQ(options().paths.massExcessFile, "AME2016.zmx");
    EXPECT_EQ(options().paths.isomerDatabaseFile, "isomer.dbf");
    EXPECT_EQ(options().paths.userDBFFile, "");
    EXPECT_FALSE(options().MechanismDialogOpen);
    EXPECT_TRUE(mainWindow.log.empty());
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(MechanismDialogTest, BrowsedFilesAreKeptRelativeToTheirFolders)
{
    const fs::path sub = massFile(userBin() / "sub" / "mine.zmx");
    const fs::path outside = massFile(dir / "elsewhere" / "theirs.zmx");
    const fs::path notATable = dir / "user" / "bin" / "notes.zmx";
    WriteFile(notATable, "no mass excess here\n");
    const fs::path isomers = dir / "program" / "bin" / "isomers2.dbf";
    const fs::path wrongIsomers = dir / "program" / "bin" / "short.dbf";
    const fs::path broken = dir / "program" / "bin" / "broken.dbf";
    ASSERT_TRUE(WriteDbfTable(isomers, CharacterFields(21, 10), {}));
    ASSERT_TRUE(WriteDbfTable(wrongIsomers, CharacterFields(13, 10), {}));
    WriteFile(broken, "not a dBase table");
    options().paths.massExcessFile = "AME2016.zmx";
    options().paths.isomerDatabaseFile = "isomer.dbf";

    struct Row {
        const char* what;
        int button;
        fs::path chosen;
        int shownIn;
        std::string shown;       // after the choice
        const char* caption;     // of the message, null: none
    };
    const std::vector<Row> rows = {
        {"a mass file below the user bin", Dlg::kBrowseMassExcess, sub, Dlg::kMassExcessName, "sub/mine.zmx", nullptr},
        {"a mass file elsewhere", Dlg::kBrowseMassExcess, outside, Dlg::kMassExcessName, outside.string(), nullptr},
        {"a file without masses", Dlg::kBrowseMassExcess, notATable, Dlg::kMassExcessName, outside.string(), "Error!"},
        {"cancelled", Dlg::kBrowseMassExcess, {}, Dlg::kMassExcessName, outside.string(), nullptr},
        {"an isomer table", Dlg::kBrowseIsomers, isomers, Dlg::kIsomerName, "isomers2.dbf", nullptr},
        {"an isomer table of 13 fields", Dlg::kBrowseIsomers, wrongIsomers, Dlg::kIsomerName, "isomers2.dbf",
         "Wrong database structure!"},
        {"not a table", Dlg::kBrowseIsomers, broken, Dlg::kIsomerName, "isomers2.dbf", "Error!"},
    };
    auto dlg = open();
    showMechanismPage(*dlg, 3);
    EXPECT_EQ(CellText(dlg.get(), Dlg::kUserDatabaseName), "no file");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        WhenFileDialogChooses(row.chosen);
        QTest::mouseClick(dlg->control(row.button), Qt::LeftButton);
        EXPECT_EQ(CellText(dlg.get(), row.shownIn), row.shown);
        ASSERT_EQ(hooks.messages.size(), row.caption ? 1u : 0u);
        if (row.caption) {
            EXPECT_EQ(hooks.messages[0].caption, row.caption);
        }
    }
    EXPECT_EQ(fs::path(options().paths.massExcessFile), outside);
    EXPECT_EQ(options().paths.isomerDatabaseFile, "isomers2.dbf");
    dlg->accept();
    // The new names are in the settings file, the one outside its folder as given.
    ASSERT_TRUE(fs::exists(settingsFile()));
    const std::string written = ReadFile(settingsFile());
    EXPECT_NE(written.find("IsomerDatabaseFile=isomers2.dbf"), std::string::npos) << written;
    EXPECT_NE(written.find("MassExcessFile=" + outside.string()), std::string::npos) << written;
    EXPECT_EQ(state().nuclear.mass->path(), outside.string());
}

TEST_F(MechanismDialogTest, OkWithANewMassFileBuildsTheTablesAnew)
{
    const fs::path mine = massFile(userBin() / "mine.zmx");
    options().paths.massExcessFile = "AME2016.zmx";
    state().nuclear.SetupStage = std::max(state().nuclear.SetupStage, 2);   // masses from the tables
    const s_mass* before = state().nuclear.mass.get();
    auto dlg = open();
    showMechanismPage(*dlg, 3);
    WhenFileDialogChooses(mine);
    QTest::mouseClick(dlg->control(Dlg::kBrowseMassExcess), Qt::LeftButton);
    choose(*dlg, Dlg::kMassDatabase, 1);   // the user's table in use
    choose(*dlg, Dlg::kMassFormula, 0);
    dlg->accept();
    s_mass* mass = state().nuclear.mass.get();
    ASSERT_NE(mass, nullptr);
    EXPECT_NE(mass, before);
    EXPECT_TRUE(mass->IsCode(0, 1, 0));
    double error = 0.0;
    EXPECT_NEAR(mass->TableMassExcess(48, 20, error, 2), -44.2, 1e-4);   // read from the new file (floats)
    EXPECT_NEAR(mass->TableMassExcess(48, 20, error, 0), -44.2, 1e-4);
    EXPECT_NE(ReadFile(settingsFile()).find("MassExcessFile=mine.zmx"), std::string::npos);

    // The same file again with another formula: the holder stays and takes the new choice.
    auto again = open();
    showMechanismPage(*again, 3);
    choose(*again, Dlg::kMassFormula, 2);
    again->accept();
    EXPECT_EQ(state().nuclear.mass.get(), mass);
    EXPECT_TRUE(mass->IsCode(0, 1, 2));
}

TEST_F(MechanismDialogTest, IsolMakesTargetAndStripperZeroThickInTheirUnits)
{
    BeamLine& line = *state().lineSetup.line;
    BLOCK_Cible* target = line.TargetBlock();
    BLOCK_Stripper* stripper = line.StripperBlock();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(stripper, nullptr);
    target->Material().SetThicknessInCurrentUnit(500.0);
    stripper->Material().SetThicknessInCurrentUnit(20.0);
    const int targetUnit = target->Material().UnitIndex();
    const int stripperUnit = stripper->Material().UnitIndex();
    auto dlg = open();
    press(*dlg, Dlg::kMechanismRadio + 8);
    dlg->accept();
    EXPECT_EQ(target->Material().GetThickness(), 0.0);
    EXPECT_EQ(target->Material().GetThicknessUnit3(), 0.0);
    EXPECT_EQ(target->Material().UnitIndex(), targetUnit);
    EXPECT_EQ(stripper->Material().GetThickness(), 0.0);
    EXPECT_EQ(stripper->Material().UnitIndex(), stripperUnit);
    EXPECT_EQ(mainWindow.log, (std::vector<int>{26203, 26208, 18877}));
}

// Each page draws its own controls and nothing where the controls of the other pages sit.
TEST_F(MechanismDialogTest, EachPageDrawsOnlyItsControls)
{
    options().option.Mechanism_ChargeState = 4;
    auto dlg = open();
    for (int page = 0; page < 4; ++page)   // every page laid out once
        showMechanismPage(*dlg, page);
    const QColor background = dlg->palette().color(QPalette::Window);
    auto rectOf = [&dlg](QWidget* w) { return QRect(w->mapTo(dlg.get(), QPoint(0, 0)), w->size()); };
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        showMechanismPage(*dlg, page);
        const QImage shot = Screenshot(*dlg, "mechanism-dialog-page-" + std::to_string(page + 1));
        // Everything that shows: the page's controls and those of every page (reaction, tabs, OK, ...).
        QRegion shown;
        for (QWidget* w : dlg->findChildren<QWidget*>())
            if (ControlIdOf(w) >= 0 && w->isVisible())
                shown += rectOf(w);
        int inked = 0;
        for (const int id : Dlg::PageControls(page)) {
            QWidget* w = dlg->control(id);
            if (!w || !w->isVisible())
                continue;
            EXPECT_GT(InkIn(shot, rectOf(w), background), 0) << id;
            ++inked;
        }
        EXPECT_GT(inked, 8);
        for (int other = 0; other < 4; ++other) {
            if (other == page)
                continue;
            for (const int id : Dlg::PageControls(other)) {
                QWidget* w = dlg->control(id);
                if (!w)
                    continue;
                ASSERT_FALSE(w->isVisible()) << id;
                const QRegion blank = QRegion(rectOf(w)) - shown;
                for (const QRect& r : blank)
                    EXPECT_EQ(InkIn(shot, r, background), 0) << "control " << id << " of page " << other;
            }
        }
    }
    dlg->reject();
}
