#pragma once
// The particle-identification plot without its window: which quantity each axis shows, which blocks of
// the line measure them (from the [Plots] detector names), where each calculated fragment lands on both
// axes with its width, the axis ranges over the fragments above the rate threshold, and Z reconstructed
// from the energy loss and the velocity.
//
// Quantity codes (the same on both axes):
//   0 total energy before the TKE detector (MeV)   1, 2 energy loss in the dE and dE2 detectors (MeV)
//   3 time of flight (ns)                           4, 5 X and X2 position (mm)    6 Y position (mm)
//   7 Z                                             8 A/Q    9 A-2Q    10 A-3Q    11 range in the TKE detector
#include "beamline/s_physline_request.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class BeamLine;
class Ccalc;
class Creglage;
struct s_plot_detectors;

inline constexpr int kIdentTKE = 0, kIdentDE = 1, kIdentDE2 = 2, kIdentTOF = 3, kIdentX = 4, kIdentX2 = 5,
                     kIdentY = 6, kIdentZ = 7, kIdentAoverQ = 8, kIdentAminus2Q = 9, kIdentAminus3Q = 10,
                     kIdentRange = 11;
inline constexpr int kIdentQuantities = 12;
// Kinds 0..15 have a title and a menu command; kind 16 only an axis pair.
inline constexpr int kIdentKinds = 17;

struct IdentificationKindEntry {
    const char* title;   // window title; empty for kind 16
    int x;               // quantity codes of the axes
    int y;
};
// The kind's entry; kinds outside 0..16 give kind 0.
const IdentificationKindEntry& IdentificationKind(int kind);

// The two axis quantities of a window and what they need of the line.
struct IdentificationAxes {
    int xQuantity = kIdentTOF;
    int yQuantity = kIdentDE;
    bool UsesQuantity(int q) const { return q == xQuantity || q == yQuantity; }
    bool NeedsEnergyLoss() const { return UsesQuantity(kIdentDE) || UsesQuantity(kIdentZ) || UsesQuantity(kIdentAoverQ); }
    bool NeedsFlightPath() const
    {
        return UsesQuantity(kIdentTOF) || UsesQuantity(kIdentZ) || UsesQuantity(kIdentAoverQ) ||
               UsesQuantity(kIdentAminus2Q) || UsesQuantity(kIdentAminus3Q);
    }
};

// What is missing for a window (codes 0..7): "dE-detector", ..., "The Path is equal to 0 ..."; and the
// whole text of its message box.
const char* IdentificationErrorText(int code);
std::string IdentificationErrorMessage(int code);
inline constexpr const char* kIdentificationCaption = "\"ZEFO++\" -  Attention!";
inline constexpr const char* kThicknessChangedMessage = "One of dE-detectors thickness\n\r has been changed !";

// The blocks of the identification, as the window finds them.
struct IdentificationBlocks {
    int error = -1;                 // -1 none, else the code of IdentificationErrorText
    bool thicknessChanged = false;  // a dE or dE2 detector of no thickness was given 100 micron
    // Which detectors were given a thickness, one line each ("dE2-detector M2 (Material 2): 100 micron").
    std::string repaired;
};
// Chooses the detector and time-of-flight blocks of request from the [Plots] names: every one defaults to
// the line's first enabled Faraday cup; the TOF start and stop are looked for among the enabled matter
// blocks (not the stripper) up to the first Faraday cup, the six detectors among its material blocks; a
// later match wins. Then checks what the axes need; a dE or dE2 detector without thickness is given
// 100 micron (only when nothing is missing).
IdentificationBlocks ChooseIdentificationBlocks(BeamLine& line, const s_plot_detectors& names,
                                                const IdentificationAxes& axes, s_physline_request& request);
// The thickness message followed by the detectors that were changed, so that the user knows which.
std::string ThicknessChangedMessage(const IdentificationBlocks& found);

// The Z estimate from the energy loss, after the Bethe formula at high velocity with the logarithm's
// constant 2 m_e c^2 / I folded into 5930: dE ~ Z^2 L(beta), L = ln(5930 / (1/beta^2 - 1)) / beta^2 - 1.
double EnergyLossL(double beta);
// c = Z sqrt(L(beta) / dE), so that ZFromEnergyLoss(c, beta, dE) gives Z back; 0 unless 0 < beta < 1,
// dE > 0 and L > 0.
double EnergyLossZConstant(int Z, double beta, double dE_MeV);
// c sqrt(dE / L(beta)) with beta kept within 1e-5 .. 0.99999 and dE at least 1e-5 MeV; 0 when L <= 0.
double ZFromEnergyLoss(double c, double beta, double dE_MeV);
// The width of Z for a fragment at velocity beta losing dE: the velocity uncertainty of the time of
// flight (beta -+ dBetaResolution), the energy-loss straggling (dE -+ dEStraggling) and the kinematic
// correlation (beta +- dBetaKinematic with dE -+ dESpread), each the mean of the two deviations, added
// in quadrature. 0 when the constant is 0.
double ZWidthFromEnergyLoss(int Z, double beta, double dE_MeV, double dBetaResolution, double dEStraggling,
                            double dBetaKinematic, double dESpread);
// sigma(A - nQ) from the TKE and A/Q widths: sqrt(max(|value|, 1)) x sqrt((sTKE/TKE)^2 + (n sAQ/AQ)^2);
// -777 unless both TKE and A/Q are positive.
double AminusNQWidth(double value, int n, double TKE_MeV, double sigmaTKE, double AoverQ, double sigmaAoverQ);

// Means and sigmas of every quantity for every entry (index [quantity][entry]).
struct IdentificationEntries {
    int count = 0;          // N entries
    int fragments = 0;      // a fragments; entry i stands for fragment i mod a in RF period i div a
    std::array<std::vector<double>, kIdentQuantities> means, sigmas;
    void Resize(int n);
};

// One line calculation per entry, on the request's blocks (copied). fragment(i): the stored fragment of
// entry i's fragment index; run: the line calculation; progress(percent): may be empty, false stops the
// calculation. Returns 1, or -1 without a fragment or when stopped.
int ComputeIdentificationEntries(IdentificationEntries& entries, const s_physline_request& blocks,
                                 const IdentificationAxes& axes, const std::function<const Ccalc&(int)>& fragment,
                                 const std::function<void(s_physline_request&)>& run,
                                 const std::function<bool(int)>& progress);

// Range of one quantity: maximum and minimum.
struct IdentRange {
    double maximum = 0.0;
    double minimum = 1e10;
};
// The axis ranges (indexed by quantity code) over the entries whose fragment's rate (rate(fragment index))
// is above threshold: each mean +- sigma beyond the range widens it to mean +- 2 sigma (time of flight
// to mean +- sigma); values of -777 are skipped; the range, dE, dE2 and Z minima are raised to 0. An axis
// that no entry above the threshold reaches spans every entry, and with none at all 0..1. Only the axes'
// quantities are computed.
std::array<IdentRange, kIdentQuantities> ComputeIdentificationRanges(const IdentificationEntries& entries,
                                                                     const IdentificationAxes& axes,
                                                                     const std::function<double(int)>& rate,
                                                                     double threshold);

// Axis title and detector description of a quantity for the chosen blocks. rangeUnitName: the unit name
// of the TKE detector's material (range only).
std::string IdentificationAxisTitle(int q, const s_physline_request& blocks, const std::string& rangeUnitName);
std::string IdentificationDescription(int q, const s_physline_request& blocks, int acquisitionStart);
// The block that measures quantity q (null when it has none).
BLOCK* IdentificationMeasuringBlock(int q, const s_physline_request& blocks);

} // namespace zefo
