// The secondary-reactions dialog in the started program: its menu item opens it on the session's options,
// its analysis button runs the main window's fragments-out-of-a-target plot with the dialog out of the way,
// it fills the session's list down to Z = 1, saves its reduced cross sections and clears it, and OK stores
// into the options.
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "dialogs/secondary/ui/TSecReactDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "nucdata/Creglage.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "session/Session.h"
#include "views/calculation_commands.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kMenuSecondaryReactions = 22903;
constexpr int kChooseNucleusDialog = 1020;

} // namespace

TEST(SecondaryReactionsDialogCommand, MenuOpensItOnTheOptionsAndItsButtonRunsTheTargetPlot)
{
    StartedProgram p;
    Options& options = p.session().options;
    options.option.Mechanism_Reaction = 0;
    options.values.SecReactions_frag_NdeltaTop = 8;
    DialogRegistry& dialogs = p.window()->dialogRegistry();

    ASSERT_NE(p.menu().action(kMenuSecondaryReactions), nullptr);
    p.menu().action(kMenuSecondaryReactions)->trigger();
    EXPECT_TRUE(p.messages().empty());   // no "not available" box
    ASSERT_TRUE(dialogs.IsOpen(TSecReactDlg::kResource));
    auto* dialog = dynamic_cast<TSecReactDlg*>(dialogs.OpenDialog(TSecReactDlg::kResource));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Secondary reactions in target");
    EXPECT_EQ(CellText(dialog, TSecReactDlg::kNdeltaTop), "8");

    // The fragment question of the plot stands for the command having run; the dialog is hidden meanwhile.
    int asked = 0;
    bool dialogHidden = false;
    dialogs.Register(kChooseNucleusDialog, "TCNSDlg", DialogRegistry::Mode::Modal,
                     [&](const DialogRequest& r) -> Dialog* {
                         ++asked;
                         dialogHidden = !dialog->isVisible();
                         return new Dialog(r.parent, kChooseNucleusDialog);
                     });
    WhenModalShows([](QWidget* modal) { static_cast<Dialog*>(modal)->reject(); });
    QTest::mouseClick(dialog->control(TSecReactDlg::kAnalysisPlots), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogHidden);
    EXPECT_TRUE(dialog->isVisible());

    // "Calculate down to Z=1" leaves 1H the current fragment, also when the user stops the run at once.
    p.f.hooks.escapeAtPoll = 1;
    QTest::mouseClick(dialog->control(TSecReactDlg::kCalculateDownToZ1), Qt::LeftButton);
    EXPECT_GE(p.f.hooks.escapePolls, 1);   // the run started
    const Creglage& fragment = SelectedFragment(p.session().lineSetup);
    EXPECT_EQ(fragment.GetZ(), 1);
    EXPECT_EQ(fragment.GetN(), 0);
    EXPECT_EQ(fragment.GetChargeState(0), 1);
    p.f.hooks.escapeAtPoll = 0;

    // Run to its end it fills the list, and the saved ".cs2" file holds a row per nucleus with a cross section.
    QTest::mouseClick(dialog->control(TSecReactDlg::kCalculateDownToZ1), Qt::LeftButton);
    const int count = std::stoi(CellText(dialog, TSecReactDlg::kCount));
    EXPECT_GT(count, 100);
    ASSERT_TRUE(dialog->control(TSecReactDlg::kSaveReducedCS)->isEnabled());
    const std::filesystem::path saved = p.f.documents / "reduced.cs2";
    WhenModalShows([&saved](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(saved.string()));
        static_cast<QDialog*>(files)->accept();
    });
    QTest::mouseClick(dialog->control(TSecReactDlg::kSaveReducedCS), Qt::LeftButton);
    std::ifstream file(saved);
    ASSERT_TRUE(file.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[0], "! Reduced cross sections = Calculated CS with SecondaryReactions");
    EXPECT_TRUE(lines[1].starts_with("! 48Ca (140")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("1H   (NPsec=16)")) << lines[1];
    EXPECT_EQ(lines[2], "! primary reaction \"Projectile Fragmentation\"");
    EXPECT_EQ(lines[3], "! Total number of SR coefficients = " + std::to_string(count));
    int Z = 0, N = 0;
    double mb = 0.0;
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "%d\t%d\t%lf", &Z, &N, &mb), 3) << lines[5];
    EXPECT_GT(mb, 0.0);
    EXPECT_LE(lines.size(), 5u + count);

    // "Clear SR memory" empties the session's list.
    QTest::mouseClick(dialog->control(TSecReactDlg::kClearMemory), Qt::LeftButton);
    EXPECT_EQ(p.session().calculation.secondaryReactions.curves->GetCount(), 0);
    EXPECT_EQ(CellText(dialog, TSecReactDlg::kCount), "0");
    EXPECT_FALSE(dialog->control(TSecReactDlg::kSaveReducedCS)->isEnabled());

    // A new point count and OK: stored in the session's options, and the session's distributions follow.
    dialog->control<QComboBox>(TSecReactDlg::kPoints)->setCurrentIndex(2);   // 64
    QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
    EXPECT_EQ(options.values.SecReactions_NPsecondary_reactions, 64);
    const auto& profiles = p.session().calculation.secondaryReactions.profiles;
    ASSERT_FALSE(profiles[0].empty());
    EXPECT_EQ(profiles[0][0].GetNumberOfBins(), 32);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialogs.IsOpen(TSecReactDlg::kResource));
}
