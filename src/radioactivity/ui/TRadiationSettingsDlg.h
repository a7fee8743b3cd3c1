#pragma once
// "Radiation residue calculator settings": the integrator, its tolerances, the point counts, the half-life
// bounds of the decay chains, the conservation rule and what the plots show. Edits the option record in
// place on OK (Cancel changes nothing); with "Make default" the settings' configuration group is marked for
// the next save of the option file.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TRadiationSettingsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1035;

    // Control ids.
    static constexpr int kModelFirst = 3021;   // 3021..3025: model 0..4; 3024 and 3025 are disabled
    static constexpr int kNImplant = 3010, kNDecay = 3011, kAbsError = 3012, kRelError = 3013;
    static constexpr int kYThreshold = 3014, kNDistributions = 3015;
    static constexpr int kT12min = 23010, kT12max = 23011;
    static constexpr int kPlotFirst = 3031;     // 3031..3033: IsotopesToPlot 0..2
    static constexpr int kChartFirst = 23013;   // 23013..23015: plot2D 0..2
    static constexpr int kConservation = 23016;
    static constexpr int kMakeDefault = 10519;
    static constexpr int kSettingsConfigGroup = 2;

    // options: holds the settings it edits (not owned; outlives the dialog).
    TRadiationSettingsDlg(QWidget* parent, Options& options, int resourceId = kResource);
    ~TRadiationSettingsDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    int checkedOf(int first, int count, int unchanged) const;

    Options& m_options;
};

} // namespace zefo
