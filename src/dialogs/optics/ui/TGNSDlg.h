#pragma once
// The gas-filled separator dialog: the magnetic dipole dialog on a separator block, without the
// element/section group and the matrix calculations, and with the gas filling: on or off, the gas, its
// pressure and density (at 760 Torr, shown in mg/cm3), the gas length or the length taken from the arc,
// the charge-exchange coefficient and the charge mode the separator is set on. It shows the gas thickness,
// the setting fragment's mean charge behind the gas and its B-rho at the block's charge state and at that
// mean charge. Every cell writes into the block at once; Cancel gives back what was remembered at set-up.
#include "dialogs/optics/ui/TBrhoDlg.h"

#include <functional>
#include <optional>
#include <vector>

namespace zefo {

class BLOCK_GFS;
class Compound;

class TGNSDlg : public TBrhoDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18511;
    static constexpr int kGasGroup = 17480, kGasYes = 17481, kGasNo = 17482, kGas = 17493, kPressure = 17492,
                         kDensity = 17477, kGasLength = 17498, kAutoLength = 17497, kCoefficient = 17475,
                         kCalculateDensity = 17476;
    static constexpr int kChargeGroup = 17499, kBlockCharge = 17470, kMeanCharge = 17471;
    static constexpr int kThickness = 17496, kMeanChargeValue = 17472, kBrhoBlockCharge = 17473,
                         kBrhoMeanCharge = 17474;
    static constexpr double kDensityTemperature_K = 293.15;
    static constexpr const char* kHelpDocument = "6_2/zefo++_6_2.pdf#page=16";

    // The material dialogs the gas buttons open: the gas itself (IDOK when changed) and the density of the
    // gas at a pressure (g/cm3 at 760 Torr; none when cancelled).
    struct GasDialogs {
        std::function<int(Compound& gas, QWidget* parent)> chooseGas;
        std::function<std::optional<double>(const Compound& gas, double pressure_Torr, QWidget* parent)>
            gasDensity;
    };

    TGNSDlg(QWidget* parent, BLOCK_GFS& block, int resourceId, Session& session, DialogOpener open,
            GasDialogs gasDialogs);

    // The control ids of the gas section, shown only while the gas filling is on.
    static const std::vector<int>& GasSectionIds();

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void Help() override;
    void ApplyChargeState() override;
    void RadiusChanged() override;
    void AngleChanged() override;

private:
    void buildGasControls();
    void GasModeChanged();
    void ChargeModeChanged();
    void PressureChanged();
    void DensityChanged();
    void GasLengthChanged();
    void ChooseGas();
    void CalculateDensity();
    void UpdateGas();
    void showChargeMode();
    void setChargeStateCellReadOnly();
    bool chargeStateOptionOn() const;

    BLOCK_GFS& m_gfs;   // not owned
    GasDialogs m_gasDialogs;
    bool m_gasReady = false;
    double m_savedPressure = 0.0;   // Torr
    double m_savedDensity = 0.0;    // g/cm3 at 760 Torr
    double m_savedGasLength = 0.0;  // m
    int m_savedAutoLength = 0;
    int m_savedChargeMode = 0;
    int m_savedGasFill = 0;
    double m_brhoBlockCharge = 0.0;   // Tm
    double m_brhoMeanCharge = 0.0;    // Tm
};

} // namespace zefo
