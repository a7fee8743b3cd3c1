#pragma once
// A delay block (kind 16): a stage of the line in which the ions are held or converted rather than
// transported (a drift, an extraction or a charge breeding that takes time, a device whose efficiency
// depends on the ion's mass or on the rate of arriving ions). Beside the planes' factors its transmission
// carries a survival factor (decay during the delay time), a regular efficiency and an efficiency taken
// from a rate table; the transmission calculation sets them for each fragment from the three structures,
// choosing the region by the fragment's mass number. It cuts nothing and takes its rigidity from the line.
#include "beamline/BLOCK_Optic.h"
#include "beamline/EfficiensyStruct.h"

namespace zefo {

class BLOCK_Delay : public BLOCK_Optic {
public:
    // Result columns of the block (after its five plane columns) that take the three factors.
    static constexpr int kSurvivalColumn = 5;
    static constexpr int kRegularEfficiencyColumn = 6;
    static constexpr int kRateEfficiencyColumn = 7;
    static constexpr double kDefaultDelay_s = 1e-6;

    BLOCK_Delay(const char* name, BLOCK* insertAfter, BeamLine& line);

    // The planes' product times the three factors. With a row, the total goes to the block's first
    // column and the factors to its columns 5, 6 and 7 (when the block has that many).
    double Transmission(double* row) override;
    // The planes' factors and the three factors 1.
    void ResetTransmission() override;
    void SetMatrixMode(int) override {}
    // B-rho (Tm) of the setting fragment at the block with Q = Z - (the block's Z - Q); the fragment keeps
    // that charge state.
    double GetRigidity() override;

    // "Time (drift,extraction or breeding)": the delay time of each region, s.
    EfficiensyStruct& TimeStruct() { return m_time; }
    // "Efficiency as function of RATE": the regions' efficiency files.
    EfficiensyStruct& RateStruct() { return m_rate; }
    // "Efficiency": the efficiency of each region, %.
    EfficiensyStruct& EfficiencyStruct() { return m_efficiency; }
    const EfficiensyStruct& TimeStruct() const { return m_time; }
    const EfficiensyStruct& RateStruct() const { return m_rate; }
    const EfficiensyStruct& EfficiencyStruct() const { return m_efficiency; }

    double GetSurvivalFactor() const { return m_survival; }
    double GetRegularEfficiencyFactor() const { return m_regularEfficiency; }
    double GetRateEfficiencyFactor() const { return m_rateEfficiency; }
    void SetSurvivalFactor(double factor) { m_survival = factor; }
    void SetRegularEfficiencyFactor(double factor) { m_regularEfficiency = factor; }
    void SetRateEfficiencyFactor(double factor) { m_rateEfficiency = factor; }

private:
    EfficiensyStruct m_time;
    EfficiensyStruct m_rate;
    EfficiensyStruct m_efficiency;
    double m_survival = 1.0;
    double m_regularEfficiency = 1.0;
    double m_rateEfficiency = 1.0;
};

} // namespace zefo
