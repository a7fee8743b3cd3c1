#pragma once
// The gamma-ray detector at the end of the line, shared by the whole program (GlobalGammaDetector): its
// efficiency and the acquisition window that the isomer-rate calculations use. The total efficiency is the
// product of two factors, each switched on or off:
//   [A] geometric: the solid angle of the detector face seen from the source, in percent of 4 pi;
//   [B] energy: eff(x) = a exp(-b ln(x - c + d exp(-e x))) (x in keV), 0 below the threshold.
// The option file keeps the record in section [GammaDetector] under the field names.

namespace zefo {

struct s_gamma_detector {
    int UseGeom = 0;                // 1: factor [A] enters the total
    int UseEnergy = 1;              // 1: factor [B] enters the total
    double coef0 = 1.39905;         // a
    double coef1 = 0.69523;         // b
    double coef2 = -5.9211988;      // c, keV
    double coef3 = 1.0;             // d
    double coef4 = 0.269;           // e, 1/keV
    double area = 38.81;            // cm2, detector face
    double distance = 20.4;         // cm, source to detector
    double geom_eff = 1.0;          // %, geometric efficiency
    int mode = 2;                   // computed from the other two: 0 area, 1 distance, 2 geom_eff
    double threshold = 100.0;       // keV, energy threshold of factor [B]
    double start = 0.0;             // us, acquisition delay after the fragment stopped at the end of the line
    double gate = 20.0;             // us, acquisition gate
    int useTOFforZQ0 = 0;           // kept in the option file only
    double EnergyCell = 1330.0;     // keV, energy at which the dialog shows the total efficiency
    double GammaPerFragment = 1.0;  // gammas per implanted fragment of the reference line

    bool operator==(const s_gamma_detector&) const = default;
};

void CopyGammaDetector(s_gamma_detector& destination, const s_gamma_detector& source);

// Total efficiency in percent at energy E (keV): G x I / 100 with both factors, G or I with one, 100 with
// neither.
double GammaDetectorEfficiency(s_gamma_detector& detector, double energy_keV);
// Factor [A] in percent: in mode 2 computed by GammaDetectorGeometry, in modes 0 and 1 geom_eff as stored.
double GammaDetectorGeometricEfficiency(s_gamma_detector& detector);
// Factor [B] in percent; 0 below the threshold and where the fit's logarithm is undefined.
double GammaDetectorEnergyEfficiency(const s_gamma_detector& detector, double energy_keV);
// Clamps area and distance to at least 1e-10 cm2 / cm and geom_eff to 1e-10..50 %, then computes the
// quantity that the mode names from the other two, stores it and returns it. Another mode computes
// nothing and returns geom_eff.
double GammaDetectorGeometry(s_gamma_detector& detector);

struct CalculationState;

// The detector of the state, made with its defaults on first use; without a state, that of the state in
// force.
s_gamma_detector& GlobalGammaDetector(CalculationState& state);

} // namespace zefo
