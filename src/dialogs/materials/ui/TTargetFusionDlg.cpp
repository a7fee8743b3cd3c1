#include "dialogs/materials/ui/TTargetFusionDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace zefo {

TTargetFusionDlg::TTargetFusionDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode,
                                   MaterialDialogLinks links, TargetDialogLinks target, int resource)
    : TTargetDlg(parent, block, mode, links, target, resource)
{
    auto* group = new QGroupBox(QStringLiteral("Target_frame"));
    SetControlId(group, kMainGroup);
    auto* grid = new QGridLayout(group);
    auto* header = new QLabel(QStringLiteral("comp*"));
    SetControlId(header, kMainHeader);
    grid->addWidget(header, 0, 0, 1, Compound::kIngredients);
    CommandTable& table = addCommandTable();
    for (int i = 0; i < Compound::kIngredients; ++i) {
        auto* radio = new QRadioButton(QString::number(i + 1));
        SetControlId(radio, kMainRadio0 + i);
        grid->addWidget(radio, 1, i);
        table.on(kMainRadio0 + i, this, &TTargetFusionDlg::MainIngredientClicked);
    }
    auto* explanation = new QLabel(QStringLiteral(
        "comp*  - use this material for fusion compound and to calculate cross-sections in the case of "
        "Fission reactions and AA"));
    explanation->setWordWrap(true);
    SetControlId(explanation, kMainExplanation);
    grid->addWidget(explanation, 2, 0, 1, Compound::kIngredients);
    targetRows()->addWidget(group, 3, 0, 1, 3);
}

void TTargetFusionDlg::SetupWindow()
{
    TTargetDlg::SetupWindow();
    UpdateMainIngredient();
}

void TTargetFusionDlg::UseChanged(int i)
{
    TTargetDlg::UseChanged(i);
    UpdateMainIngredient();
}

void TTargetFusionDlg::UpdateMainIngredient()
{
    if (!ReadyFlag)
        return;
    ReadyFlag = false;
    const Compound& c = compound();
    const int main = c.MainIngredientIndex();
    int used = 0;
    for (int i = 0; i < Compound::kIngredients; ++i)
        used += c.IngredientUsed(i) ? 1 : 0;
    for (int i = 0; i < Compound::kIngredients; ++i) {
        SetChecked(this, kMainRadio0 + i, i == main);
        control(kMainRadio0 + i)->setEnabled(c.IngredientUsed(i));
        control(kMainRadio0 + i)->setVisible(used > 1 && c.IngredientUsed(i));
    }
    control(kMainHeader)->setVisible(used > 1);
    control(kMainExplanation)->setVisible(used > 1);
    ReadyFlag = true;
    MainIngredientClicked();
}

void TTargetFusionDlg::MainIngredientClicked()
{
    if (!ReadyFlag)
        return;
    for (int i = 0; i < Compound::kIngredients; ++i)
        if (IsChecked(this, kMainRadio0 + i)) {
            compound().SetMainIngredient(i);
            return;
        }
}

} // namespace zefo
