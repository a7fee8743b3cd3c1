#pragma once
// One gamma line of an isomeric state of a fragment stopped at the end of the line: what the isomer table
// says of it and how many of its gammas the detector records per implanted fragment, given the flight time
// through the line and the detector's efficiency and acquisition window (calculators/s_gamma_detector.h).

namespace zefo {

struct DBF;
struct s_gamma_detector;

class one_isomer_state {
public:
    // Reads the isomer table's record (fields 4 gamma energy keV, 6 isomeric ratio %, 8 half-life us,
    // 13 gamma intensity %; text that is not a number reads 0) and computes with the detector. A ratio or
    // intensity not above 0 counts as 100 %, a half-life not above 0 as 0.001 us. Without an open table
    // the defaults stand.
    one_isomer_state(DBF* table, s_gamma_detector& detector, int record, double flightTime_ns);

    // Recomputes the detection for the flight time with the detector; returns the product.
    double Compute(s_gamma_detector& detector, double flightTime_ns);

    double GetEfficiency() const { return m_efficiency; }
    double GetGateFraction() const { return m_gateFraction; }
    double GetRatioTimesIntensity() const { return m_ratioTimesIntensity; }
    double GetProduct() const { return m_product; }
    double GetFlightTime_us() const { return m_flightTime_us; }
    double GetGammaEnergy_keV() const { return m_gammaEnergy_keV; }
    double GetHalfLife_us() const { return m_halfLife_us; }
    double GetIsomericRatio() const { return m_isomericRatio; }
    double GetGammaIntensity() const { return m_gammaIntensity; }
    int GetRecord() const { return m_record; }

private:
    double m_efficiency = 0.0;           // fraction, at the gamma energy
    double m_gateFraction = 0.0;         // fraction of the decays inside the acquisition gate
    double m_ratioTimesIntensity = 0.0;  // isomeric ratio x gamma intensity
    double m_product = 0.0;              // detected gammas per implanted fragment
    double m_flightTime_us = 0.0;
    double m_gammaEnergy_keV = 0.0;
    double m_halfLife_us = 0.0;
    double m_isomericRatio = 0.0;        // fraction
    double m_gammaIntensity = 0.0;       // fraction
    int m_record = 0;                    // record number in the isomer table
};

} // namespace zefo
