#pragma once
// The production target when the reaction takes one element of it: the target dialog with the choice of
// that main ingredient ("comp*"), one radio button per used ingredient row once there are two or more.
#include "dialogs/materials/ui/TTargetDlg.h"

namespace zefo {

class TTargetFusionDlg : public TTargetDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11037;
    static constexpr int kMainGroup = 3600, kMainRadio0 = 3601, kMainHeader = 8230, kMainExplanation = 8231;

    TTargetFusionDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode, MaterialDialogLinks links,
                     TargetDialogLinks target, int resource = kResource);

protected:
    void SetupWindow() override;
    void UseChanged(int i) override;

private:
    void UpdateMainIngredient();
    void MainIngredientClicked();
};

} // namespace zefo
