#pragma once
// Fusion excitation functions: how the fusion of the beam with the target's main element changes with the
// energy. Over a grid of one x variable (beam energy per nucleon or in total, centre-of-mass, excitation or
// compound recoil energy) it gathers the Bass and quantum-mechanical fusion (or capture) cross sections,
// the total reaction cross sections and, from one evaporation run per point, the evaporation-residue
// cross section of the chosen fragment with the fission and break-up channels of the compound nucleus.
// The residue's excitation function can be written as text for the user's "CrossSections" folder.
//
// The computation takes its physics from FusionExcitationModels, so that the curve logic (grid, stop of
// the residue, weights, file) does not depend on which models answer. Cross sections in mb, energies in
// MeV, masses in u.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

// x variables.
inline constexpr int kExcitationXBeamPerNucleon = 0;   // MeV/u
inline constexpr int kExcitationXBeam = 1;             // MeV
inline constexpr int kExcitationXCentreOfMass = 2;
inline constexpr int kExcitationXExcitation = 3;
inline constexpr int kExcitationXCompoundRecoil = 4;

inline constexpr int kExcitationCurves = 7;
inline constexpr int kExcitationResidueCurve = 4;

// The masses and the Q value of the fusion that the x conversions take.
struct FusionKinematics {
    double projectile_u = 0.0;      // fully stripped projectile of the fusion compound record
    double target_u = 0.0;          // fully stripped target nucleus
    double compound_u = 0.0;        // fully stripped compound nucleus
    double beamProjectile_u = 0.0;  // the current projectile, fully stripped (x variable 1)
    double Q_MeV = 0.0;             // E* = E_cm + Q
};

// Centre-of-mass energy (MeV) of the x value of variable X, and back. X outside 0..4 counts as 2.
double CmEnergyFromX(int X, double x, const FusionKinematics& k);
double XFromCmEnergy(int X, double Ecm_MeV, const FusionKinematics& k);
// The axis title of X: "Beam energy, MeV/u", "Beam energy, MeV", then "Center of mass energy (MeV)",
// "Excitation energy (MeV)", "Compound recoil energy (MeV)".
std::string ExcitationAxisTitle(int X);

// What the models give at one centre-of-mass energy.
struct FusionPointValues {
    double bassClassic_mb = 0.0;     // curve 0: Bass fusion (capture), classical
    double quantum_mb = 0.0;         // curve 1: quantum-mechanical fusion (capture)
    double total_mb = 0.0;           // curve 2: total Bass, or capture x P_CN
    double kox_mb = 0.0;             // curve 3: total reaction cross section (Kox)
    double compoundFormation_mb = 0.0;   // capture x P_CN: the fusion cross section the residue starts from
    double excitation_MeV = 0.0;     // compound excitation energy
    double beamEnergy_MeVu = 0.0;    // beam energy per nucleon of this E_cm
};

// What one evaporation run of the compound nucleus gives.
struct ResidueValues {
    double residue_mb = 0.0;
    double fission_mb = 0.0;
    double breakup_mb = 0.0;
};

class FusionExcitationModels {
public:
    virtual ~FusionExcitationModels() = default;
    virtual FusionPointValues AtCmEnergy(double Ecm_MeV) = 0;
    // One run of the compound at excitation energy E* with the fusion cross section sigmaFus (> 0).
    virtual ResidueValues Residue(double excitation_MeV, double sigmaFus_mb) = 0;
};

struct FusionExcitationRequest {
    int residueSwitch = 0;           // 1: compute the residue excitation function
    double xLow = 0.0, xHigh = 0.0;  // limits of the x variable
    bool oneBarn = false;            // the residue with a fusion cross section of 1000 mb
    int X = kExcitationXCentreOfMass;
    int intervals = 32;              // grid intervals n: n + 1 points
    bool showFissionBreakup = false; // "Show fission && breakup channels"
    bool capture = false;            // capture with P_CN instead of fusion (names, title)
    int mechanism = 1;               // 1 fusion-residue, 2 fusion-fission (title)
    std::string residueName;         // the residue's name, curve 4
    FusionKinematics kinematics;
};

struct FusionExcitationCurves {
    std::vector<double> x;                                    // n + 1 grid values
    std::array<std::vector<double>, kExcitationCurves> y;     // per curve, per point; mb
    std::array<std::string, kExcitationCurves> names;
    std::array<double, kExcitationCurves> weights{};          // 0 hides a curve
    std::vector<double> rowEnergy_MeVu;                       // the file's rows
    std::vector<double> rowResidue_mb;
    double yMin = 1e50;       // smallest positive value
    double yMax = -1.0;       // largest value of curves 0-3, times 1.01
    std::string title;
    std::string xTitle;
    int residueStoppedAt = -1;   // the point from which the residue was no longer computed; -1 never
    bool escaped = false;        // ESC ended the residue computation
};

// The curve names of the two tables (fusion, capture); curve 4 is the residue's name (" -> norm" with the
// 1-barn switch), curves 5 and 6 carry " -> norm" only with it.
std::array<std::string, kExcitationCurves> ExcitationCurveNames(bool capture, bool oneBarn,
                                                                const std::string& residueName);
// "Cross sections (Fusion)", "Cross sections (Fusion-Residual)" / "(Fusion-Fission)" with the residue,
// followed by " $[with P_{CN}]$" for capture.
std::string ExcitationTitle(bool residue, int mechanism, bool capture);

// The curves. point(i, n) is told each point before it is computed and answers true when the user asks
// to stop (ESC): the residue computation then ends, the model curves are completed.
FusionExcitationCurves FusionExcitationFunctions(const FusionExcitationRequest& request,
                                                 FusionExcitationModels& models,
                                                 const std::function<bool(int i, int n)>& point = {});

// The excitation-function file: seven "!" lines, then "%.3f %.3g" per point (beam energy in MeV/u,
// residue cross section in mb).
struct ExcitationFileHeader {
    std::string beam;          // the projectile's name
    int targetA = 0;           // A of the target's first ingredient
    std::string targetText;    // the target compound's display text
    std::string fragment;      // the residue's name
};
std::string ExcitationFileText(const ExcitationFileHeader& header, const FusionExcitationRequest& request,
                               const FusionExcitationCurves& curves);
// Writes the text to file atomically; false with the reason in error.
bool WriteExcitationFile(const std::filesystem::path& file, const std::string& text, std::string* error);

// The "it remains %02d:%02d:%02d" estimate of the progress window at point i of n + 1 after elapsed
// seconds: (n + 1 - i + 1) x elapsed / i x f, f falling from 3 at i = 0 to 1 at i = n.
std::string ExcitationRemainingTime(int i, int n, double elapsed_s);

} // namespace zefo
