#pragma once
// The magnetic spectrometer with a gas-filled position detector along its focal plane: the relation
// between its field B (T), the focal-plane position X (m) and the ion's energy per nucleon, with the
// measured coefficient k(B) = E M^2 / (B X Q)^2, and the detector's linear channel calibration.
#include <string>

namespace zefo {

// The detector calibration: channel x1 sits at b (m), channel x2 at b + a.
struct MSP144Calibration {
    double a = 0.19;
    double b = 2.23;
    double x1 = 100.0;
    double x2 = 1000.0;
};

double MSP144FieldCoefficient(double B);
// E = k(B) (B X Q)^2 / M^2, at least 1e-7 MeV/u.
double MSP144EnergyPerNucleon(double B, double X, double Q, double M);
// The distance X (m) at which an ion of energy E per nucleon lands at field B.
double MSP144Distance(double B, double E, double Q, double M);
double MSP144ChannelsToMetres(const MSP144Calibration& cal, double channels);
// An A below 1e-8 in magnitude is stored as 0.01 first.
double MSP144MetresToChannels(MSP144Calibration& cal, double metres);
// X outside [b, b + a].
bool MSP144OutOfRange(const MSP144Calibration& cal, double metres);

struct MSP144FieldSearch {
    double field = 1.0;
    bool converged = false;
    int halvings = 0;
};

// The field at which an ion of energy E per nucleon lands at X: steps from 1 T, halving the step at each
// overshoot, until the energy matches within 0.0005 MeV/u. The search gives up after 200 halvings
// (a target out of reach) and returns the field that came closest.
MSP144FieldSearch MSP144FindField(double E, double X, double Q, double M);

// What the spectrometer utility computes: one of distance, energy and field from the other two.
struct MSP144Setting {
    enum Mode { kDistance = 0, kEnergy = 1, kField = 2 };
    int mode = kField;
    double energy = 1.0;     // MeV/u
    double distance = 2.4;   // m
    double field = 1.0;      // T
    bool converged = true;   // the last field search met its tolerance

    // Computes the quantity of the mode for an ion of charge state Q and ion mass M (u).
    void Calculate(double Q, double M);
};

// Pressure (torr) at which the detector gas, whose thickness (mg/cm2) is given for 760 torr, is just
// thick enough to stop an ion of range range_mgcm2.
double MSP144StoppingPressure(double range_mgcm2, double thickness_mgcm2_at_760);

} // namespace zefo
