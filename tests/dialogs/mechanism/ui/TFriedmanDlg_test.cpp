// The Friedman width settings on fake models: the projectile itself costs no energy, the prefragment texts
// follow their switch, OK asks the parent to refresh, Cancel puts everything back.
#include "dialogs/mechanism/ui/TFriedmanDlg.h"

#include "fragmentation_dialog_support.h"
#include "press_button.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;
namespace fid = zefo::friedman_ids;

TEST(TFriedmanDlg, ProjectileItselfShowsNoEnergy)
{
    FragmentationFixture f;
    f.reaction.fragment = Celement(20, 28, 20, 0);
    TFriedmanDlg dlg(nullptr, f.options(), f.reaction, f.models);
    dlg.show();
    for (const int id : {fid::kQgg, fid::kSurface, fid::kSum})
        EXPECT_EQ(CellText(&dlg, id), "0.0") << id;
    dlg.reject();
}

TEST(TFriedmanDlg, PrefragmentTextsFollowTheirSwitch)
{
    FragmentationFixture f;
    f.options().option.Friedman_Apf = 1;
    TFriedmanDlg dlg(nullptr, f.options(), f.reaction, f.models);
    dlg.show();
    EXPECT_TRUE(FindControl(&dlg, fid::kPrefragmentName)->isVisible());
    EXPECT_EQ(CellText(&dlg, fid::kPrefragmentName), "44S");
    press(dlg, fid::kUsePrefragment);
    EXPECT_EQ(f.options().option.Friedman_Apf, 0);
    for (const int id : {fid::kPrefragmentName, fid::kPrefragmentMass, fid::kPrefragmentLabel, fid::kPrefragmentMassLabel})
        EXPECT_FALSE(FindControl(&dlg, id)->isVisible()) << id;
    EXPECT_EQ(CellText(&dlg, fid::kQgg), "42.0");   // the fragment's own energy now
    dlg.reject();
}

TEST(TFriedmanDlg, OkAsksTheParentToRefresh)
{
    FragmentationFixture f;
    RecordingParent parent;
    auto* dlg = new TFriedmanDlg(&parent, f.options(), f.reaction, f.models);
    dlg->show();
    press(*dlg, fid::kModes);
    EXPECT_EQ(f.options().option.Friedman_Mode, 0);
    dlg->accept();
    EXPECT_EQ(parent.log, std::vector<int>{TFriedmanDlg::kRefreshParent});
    EXPECT_EQ(f.options().option.Friedman_Mode, 0);
}

TEST(TFriedmanDlg, CancelRestoresTheSettingsAndG)
{
    FragmentationFixture f;
    f.options().option.Friedman_Mode = 2;
    f.options().option.Friedman_Apf = 1;
    f.options().option.Friedman_Coulomb = 1;
    f.models.g = 0.95;
    TFriedmanDlg dlg(nullptr, f.options(), f.reaction, f.models);
    dlg.show();
    press(dlg, fid::kModes + 1);
    press(dlg, fid::kUsePrefragment);
    press(dlg, fid::kCoulomb);
    FindControl<QLineEdit>(&dlg, fid::kG)->setText("1.5");   // read-only for the user; the handler still runs
    EXPECT_EQ(f.models.g, 1.5);
    EXPECT_EQ(f.options().option.Friedman_Mode, 1);
    dlg.reject();
    EXPECT_EQ(f.options().option.Friedman_Mode, 2);
    EXPECT_EQ(f.options().option.Friedman_Apf, 1);
    EXPECT_EQ(f.options().option.Friedman_Coulomb, 1);
    EXPECT_EQ(f.models.g, 0.95);
}
