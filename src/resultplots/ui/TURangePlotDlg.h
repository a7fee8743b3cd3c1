#pragma once
// "Range and Energy Loss Plots": the set-up of the range and stopping-power plots. It shows the ion and the
// material the plot will be made for (working copies of the setting fragment and of the target's
// material), lets the user change them ("Projectile", "Material") and choose the thickness unit of the
// plot ("micron" or "mg/cm2", mg/cm2 each time it opens). OK leaves the material 10 thick in the chosen
// unit, which makes that unit the material's current one. TAngStrPlotDlg below is the same without units.
//
//     Celement ion(*setup.settingFragment);
//     Compound material(setup.line->TargetBlock()->Material());
//     TURangePlotDlg dialog(this, ion, material, editors);
//     if (dialog.Execute() == IDCANCEL) return;
#include "platform/ui/Dialog.h"

#include <functional>
#include <utility>

namespace zefo {

class Celement;
class Compound;

// The dialogs that edit the ion and the material: each gets the working copy and returns its answer.
struct RangePlotEditors {
    std::function<int(Celement&)> projectile;   // the choose-nucleus dialog, caption "Projectile"
    std::function<int(Compound&)> material;     // the thickness dialog, caption "Material"
};

class TURangePlotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18400;
    static constexpr int kProjectile = 18401, kMaterial = 18402;         // push buttons
    static constexpr int kProjectileName = 18403, kMaterialText = 18404;  // texts
    static constexpr int kMicron = 18405, kMgPerCm2 = 18406;              // the units
    static constexpr int kUnitMicron = 0, kUnitMgPerCm2 = 1;

    // projectile, material: the working copies it edits (not owned; they outlive the dialog).
    TURangePlotDlg(QWidget* parent, Celement& projectile, Compound& material, RangePlotEditors editors);
    ~TURangePlotDlg() override;

    int unit() const { return m_unit; }

protected:
    // The same dialog under another resource and title; without the units the material keeps its own.
    TURangePlotDlg(QWidget* parent, Celement& projectile, Compound& material, RangePlotEditors editors,
                   int resource, const char* title, bool withUnits);

    void SetupWindow() override;
    void CmOk() override;

private:
    void RefreshNames();
    void CmProjectile();
    void CmMaterial();
    void UnitClicked();

    Celement& m_projectile;
    Compound& m_material;
    RangePlotEditors m_editors;
    bool m_withUnits;
    int m_unit = kUnitMgPerCm2;
    bool m_ready = false;
};

// "Angular Straggling Plot": the set-up of the angular-straggling plot, the ion and the material only.
class TAngStrPlotDlg : public TURangePlotDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11450;
    TAngStrPlotDlg(QWidget* parent, Celement& projectile, Compound& material, RangePlotEditors editors)
        : TURangePlotDlg(parent, projectile, material, std::move(editors), kResource,
                         "Angular Straggling Plot", false)
    {
    }
};

} // namespace zefo
