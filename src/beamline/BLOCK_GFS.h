#pragma once
// A gas-filled separator (kind 11): a magnetic dipole whose chamber is filled with gas. Ions exchange
// electrons with the gas so often that they move at their mean charge state in it, whatever charge they
// came with; the separator can be set on that mean charge. The block is its gas: it derives from Compound,
// a gas layer whose density follows the pressure and whose thickness is the gas path (the dipole's arc by
// default). With the filling switched off it is a plain dipole.
//
// Units: lengths m, density g/cm3 at 760 Torr, pressure Torr, energies MeV/u, gas thickness mg/cm2 along
// the beam, B-rho Tm.
#include "beamline/BLOCK_D.h"
#include "nucdata/Compound.h"

namespace zefo {

class Celement;

// Electron-capture cross section (cm2) of an ion of charge q at E MeV/u in a gas of atomic number Z; -777
// for E below 1e-5 MeV/u, q or Z below 1.
double ElectronCaptureCrossSection(double E_MeVu, double q, double Z);

class BLOCK_GFS : public BLOCK_D, public Compound {
public:
    static constexpr int kGasFactors = 3;
    // Result columns of the three gas factors within the block's group.
    static constexpr int kFirstGasFactorColumn = 5;

    // Dipole defaults; helium at 760 Torr and 293.15 K, whose density becomes "Density"; no quadrupoles
    // drawn; the gas filling on.
    BLOCK_GFS(const char* name, BLOCK* insertAfter, BeamLine& line);

    // The bending angle is the dipole's, not the tilt of the gas layer.
    using BLOCK_D::GetAngle;
    using BLOCK_D::SetAngle;

    // The dipole's transmission times the three gas factors; with a row, the total goes to the block's
    // first column and the gas factors to columns 5..7 (as far as the block's group reaches).
    double Transmission(double* row) override;
    // The planes' factors and the three gas factors 1.
    void ResetTransmission() override;
    // Without the filling the dipole's; else B-rho times the ion's mean charge in the gas at its energy
    // behind the gas.
    double CentralMomentum(const Celement& ion, double energy_MeVu, bool searchForward) override;
    // Sets the separator on the setting fragment's mean charge in the gas ("OptionSetMean" 1, which the
    // filling forces while the charge-state calculation is off) or, like a dipole, on the block's charge
    // state.
    void TuneToMomentum(double momentum_MeVc) override;
    // The saved rigidity back; with the filling the setting fragment's mean charge is refreshed.
    void RestoreSetting() override;
    // The dipole's field and arc, then the gas layer from the pressure, density and path read.
    void UpdateAfterRead() override;

    // Positive values only; the gas layer follows at once.
    void SetGasDensity(double density_gcm3);
    void SetPressure(double pressure_Torr);
    double GetGasDensity() const { return m_density; }     // at 760 Torr
    double GetGasPressure() const { return m_pressure; }   // Torr
    int IsGasFilled() const { return m_gasFill; }
    // The gas layer while the filling is on, or with force; else null.
    Compound* GetGas(bool force);
    const Compound* GetGas(bool force) const;
    // Switches the filling on (1) or off (0); other values and the present one change nothing.
    void SetChargeMode(int mode);
    int GetChargeMode() const { return m_gasFill; }
    // Brings the gas layer up to date (density from the pressure, path from the arc when automatic) and
    // returns its thickness along the beam (mg/cm2); 0 without the filling.
    double GasThickness();

    // The ion's energy behind the gas: in front of the block (EnergyBeforeBlock with p0_MeVc), less what the
    // gas takes.
    double EnergyAfterGas(const Celement& ion, double p0_MeVc);
    // The mean charge and width of the ion's charge states in the gas at the energy, kept with the energy;
    // with keep and the ion being the setting fragment also kept for tuning. 0 without the filling.
    double MeanChargeInGas(const Celement& ion, double energy_MeVu, bool keep);
    // MeanChargeInGas at the ion's energy behind the gas.
    double UpdateMeanCharge(const Celement& ion, bool keep);
    double KeptMeanCharge() const { return m_keptMeanCharge; }
    double GetMeanCharge() const { return m_meanCharge; }
    double GetChargeWidth() const { return m_chargeWidth; }
    double GetMeanChargeEnergy() const { return m_meanChargeEnergy; }   // MeV/u

    // Position spread (mm) that the charge exchange adds in the plane (vertical: y): the charge
    // fluctuation of an ion that captures 1/sqrt(n) electrons over its path, relative to its mean charge,
    // as a B-rho spread through the block's own dispersion. 0 without the filling or a mean charge.
    double ChargeExchangeSpread(bool vertical);
    // The extra position spread (mm) of the plane (0 X, 1 Y) that the transport folds into the beam: the
    // charge-exchange spread; 0 with the gas off.
    double PositionSpread(int plane) { return ChargeExchangeSpread(plane != 0); }

    double GetGasLength() const { return m_gasLength; }   // m
    void SetGasLength(double length_m) { m_gasLength = length_m; }
    int GetAutoCalculate() const { return m_autoCalculate; }
    void SetAutoCalculate(int on) { m_autoCalculate = on; }
    int GetOptionSetMean() const { return m_optionSetMean; }
    void SetOptionSetMean(int on) { m_optionSetMean = on; }
    double GetCoefExchange() const { return m_coefExchange; }
    void SetCoefExchange(double coefficient) { m_coefExchange = coefficient; }
    // The gas factors that the transmission calculation stores (0..2).
    double GetGasFactor(int i) const { return m_factors[i]; }
    void SetGasFactor(int i, double fraction) { m_factors[i] = fraction; }

private:
    double m_gasLength = 1.0;          // "Length", m
    int m_autoCalculate = 1;           // "AutoCalculate": the gas path is the arc
    int m_optionSetMean = 0;           // "OptionSetMean"
    double m_factors[kGasFactors] = {1.0, 1.0, 1.0};
    double m_coefExchange = 1.0;       // "CoefExchange"
    double m_meanCharge = 0.0;         // of the last ion
    double m_chargeWidth = 0.0;
    double m_meanChargeEnergy = 0.0;   // MeV/u
    double m_keptMeanCharge = 0.0;     // of the setting fragment at the last tuning
    double m_density = 0.0;            // "Density", g/cm3 at 760 Torr
    double m_pressure = 760.0;         // "Presure", Torr
    int m_gasFill = 0;                 // "GasFill"; switched on by the constructor
};

} // namespace zefo
