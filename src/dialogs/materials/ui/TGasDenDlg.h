#pragma once
// "Gas density": the density of a gaseous material at a temperature and pressure, by the ideal-gas law
// with the material's formula taken as one molecule, and at 760 Torr. Both show in g/L (= mg/cm3 = kg/m3).
// "Fix" (IDOK) writes the two densities in g/cm3, the pressure and the temperature to the caller's
// variables; Cancel writes nothing. A caller's pressure of -777 (not defined) is taken as a fixed 760 Torr.
#include "platform/ui/Dialog.h"

namespace zefo {

class Compound;

class TGasDenDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11036;
    static constexpr int kFormula = 18600, kTemperature = 18601, kPressure = 18602;
    static constexpr int kDensity = 18603, kDensity760 = 18604, kUnitsConverter = 18605;
    static constexpr int kCmUnitsConverter = 21479;   // to the main window
    static constexpr int kCellLength = 30;

    // temperature_K and pressure_Torr in and out; the densities (g/cm3) out. None is owned.
    TGasDenDlg(QWidget* parent, const Compound& compound, double& temperature_K, double& pressure_Torr,
               double& density_gcm3, double& density760_gcm3, int resource = kResource);

    bool pressureFixed() const { return PressureFixed != 0; }

protected:
    void SetupWindow() override;
    void CmOk() override;   // "Fix"

private:
    void RecalculateGasDensity();
    void CmUnitsConverter();

    bool ReadyFlag = false;
    const Compound& m_compound;
    const double m_molarMass_gmol;   // of the formula as one molecule; the dialog only reads the Compound
    double& m_pressure_Torr;
    double& m_density_gcm3;
    double& m_density760_gcm3;
    double& m_temperature_K;
    double m_workDensity_gcm3 = 0.0, m_workDensity760_gcm3 = 0.0;
    double m_workPressure_Torr = 0.0, m_workTemperature_K = 0.0;
    int PressureFixed = 0;
};

} // namespace zefo
