#pragma once
// The kinematics calculator: what reaches a detector placed at an angle behind the target, with what energy
// and at what rate. The reaction is a two-body reaction B(A, C)D, an elastic scattering B(A, A)B or a
// break-up x(A, C D)x of the beam A (a heavy ion, a neutron or a gamma ray) on the target nucleus B. Two
// detectors watch the fragment C and the residue D; one angle (either product, either frame) is the input
// and the others follow from the relativistic two-body kinematics at the energy the beam has at the
// reaction place in the target.
//
// The window only shows what the model says: every control (by id) gets a text and a visible, enabled and
// read-only state. Edits come back through EditChanged with their text; the buttons through the setters.
// A cell that cannot be computed (an angle beyond the product's maximum, a stopped projectile, a detector
// at distance 0) reads "Error!", never a number that is not one.
//
// Units: angles degrees, detector sizes and distances cm, energies per nucleon MeV/u (a neutron or gamma
// beam and a photon residue: MeV), excitation energies, mass excesses and Q MeV, cross sections mb/sr,
// solid angles msr, rates counts per second.
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/calculator_memory.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zefo {

class ReactionCinematiqueDistribution;
struct NuclearData;
struct Options;

namespace monitorcell {
// Reaction type, particle, set-up mode, search direction, reaction place and plot energy buttons.
constexpr int kTwoBody = 7303, kScattering = 7302, kBreakUp = 7301;
constexpr int kHeavyIon = 7995, kNeutron = 7996, kGamma = 7997;
constexpr int kModeCmC = 7966, kModeCmD = 7967, kModeLabC = 7964, kModeLabD = 7965;
constexpr int kBeamButton = 8910, kTargetButton = 8911, kFragmentButton = 8913, kResidueButton = 8914;
// Participants: names, mass excesses, excitation energies.
constexpr int kNameA = 7320, kNameB = 7321, kNameC = 7322, kNameD = 7323;
constexpr int kMassExcessA = 7310, kMassExcessB = 7311, kMassExcessC = 7312, kMassExcessD = 7313;
constexpr int kExcitationA = 8920, kExcitationB = 8921, kExcitationC = 8922, kExcitationD = 8923;
constexpr int kSpinLabel = 7990, kIntegerSpin = 7991, kHalfSpin = 7992;
constexpr int kEnergyButton = 7330, kIntensityButton = 7331;
constexpr int kBeamEnergy = 7340, kBeamIntensity = 7341, kTargetThickness = 7342;
constexpr int kEcm = 7984, kQValue = 7345, kOptimumQ = 9614, kShare = 9616, kOptimumQInfo = 9615;
constexpr int kMott = 7989, kMottInfo = 7993;
// Angles: lab C, lab D, CM C, CM D.
constexpr int kLabAngleC = 8940, kLabAngleD = 8941, kCmAngleC = 8942, kCmAngleD = 8943;
// Detectors: distance R, width w, height h.
constexpr int kDistanceC = 8931, kWidthC = 8932, kHeightC = 8933;
constexpr int kDistanceD = 8935, kWidthD = 8936, kHeightD = 8937;
constexpr int kUserCrossSection = 8969;
constexpr int kRateC = 8981, kRateD = 8991;
constexpr int kLabCrossSectionC = 8970, kLabCrossSectionD = 8971, kCmCrossSectionC = 8972,
              kCmCrossSectionD = 8973;
constexpr int kLabEnergyC = 8950, kLabEnergyD = 8951, kCmEnergyC = 8952, kCmEnergyD = 8953;
constexpr int kEntranceEnergyC = 8982, kEntranceEnergyD = 8992;
constexpr int kMaxAngleC = 8984, kMaxAngleD = 8994;
constexpr int kLabSolidAngleC = 7900, kLabSolidAngleD = 7901, kCmSolidAngleC = 7902, kCmSolidAngleD = 7903;
constexpr int kLabWidthC = 8983, kLabWidthD = 8993, kCmWidthC = 8960, kCmWidthD = 8961;
constexpr int kResidueHead = 7987, kResidueHead2 = 7986;
// Warnings.
constexpr int kNegativeQ = 7956, kStopped = 7912, kGammaZero = 7988, kBelowThreshold = 9613,
              kInBeam = 7910, kBeyondMaximum = 7911;
// The refusal of a typed text: the field, the text, what the cell takes and the value that stays.
constexpr int kRefusal = 7957;
// Plot buttons.
constexpr int kKinematicsPlot = 7980, kRutherfordPlot = 7981, kFragmentPlot2D = 7985, kEnergyEnergyPlot = 7982;
} // namespace monitorcell

enum MonitorReactionType { kMonitorTwoBody = 0, kMonitorScattering = 1, kMonitorBreakUp = 2 };
enum MonitorParticle { kMonitorHeavyIon = 0, kMonitorNeutron = 1, kMonitorGamma = 2 };

// What the calculator reads besides its own record (not owned).
struct KinematicsCalculatorContext {
    const Options& options;
    NuclearData& nuclear;
    s_monitor_settings& settings;   // shared by every calculator window
    // The bin count of the program's distributions: set to 1000 while the kinematics are built, then put
    // back (the tables keep their count). Null: nothing to set.
    int* distributionPoints = nullptr;
};

// One detector's results.
struct MonitorDetector {
    double labHalfWidth = 0.0;   // dtheta, deg
    double azimuthHalfWidth = 0.0;   // dphi, rad
    double labSolidAngle = 0.0;   // msr
    double cmEdge1 = 0.0, cmEdge2 = 0.0;   // the centre-of-mass angles of the detector's lab edges
    double cmHalfWidth = 0.0, cmCentre = 0.0, cmSolidAngle = 0.0;
    double edgeEnergy1 = 0.0, edgeEnergy2 = 0.0, energyHalfWidth = 0.0, energyMean = 0.0;
    double labEnergy = 0.0, cmEnergy = 0.0, entranceEnergy = 0.0;
    double rate = 0.0;   // counts per second
    double labCrossSection = 0.0;
    bool inBeam = false;
};

// The beam the calculator starts with under the fusion-fission mechanism: the compound nucleus of the
// projectile and the target nucleus, fully stripped, at 100000 pps, moving with the centre of mass.
struct MonitorCompoundBeam {
    Cproj beam;
    double excitation = 0.0;   // E* of the compound nucleus, MeV
};
// projectileEnergy: MeV/u; Ecm, Estar: the centre-of-mass and excitation energies (MeV) of the fusion at the
// target's entrance. The compound's kinetic energy is the projectile's less Ecm, shared over its mass:
// (m_p E_p - Ecm) / m_CN, masses of the fully stripped ions in u (from the options' mass choice and data).
MonitorCompoundBeam CompoundNucleusBeam(const Options& options, const NuclearData& data, const Celement& projectile,
                                        double projectileEnergy, const Celement& targetNucleus, double Ecm,
                                        double Estar);

class KinematicsCalculatorModel {
public:
    KinematicsCalculatorModel(KinematicsCalculatorContext context);
    ~KinematicsCalculatorModel();
    KinematicsCalculatorModel(const KinematicsCalculatorModel&) = delete;
    KinematicsCalculatorModel& operator=(const KinematicsCalculatorModel&) = delete;

    // The window's set-up: the beam (a copy of the current projectile), the target block's material (its
    // thickness becomes 0.1 micron), the setting fragment and the current production mechanism (2..6
    // fission, 7 two-body: C starts as the setting fragment and the reaction type follows). beamExcitation:
    // E*(A), MeV (the compound nucleus of a fusion-fission beam has one; 0 otherwise).
    void Start(const Cproj& beam, const Compound& targetMaterial, const Celement& settingFragment,
               int mechanism, double beamExcitation = 0.0);

    // The buttons.
    void SetReactionType(int type);
    void SetParticle(int particle);
    void SetSetupMode(int mode);
    void SetSearchDirection(int direction);
    void SetReactionPlace(int place);
    void SetPlotEnergy(int choice) { m_settings.plotEnergy = choice; }
    void SetSpin(double spin);   // identical nuclei: integer or half-integer
    void SetMott(bool on);
    // The beam, target and fragment dialogs' results.
    void SetBeam(const Cproj& beam);
    void SetTargetMaterial(const Compound& material);
    void SetFragment(const Celement& fragment);
    // An edit's new text: read (at most 20 characters) into its value when it is one number that the cell
    // takes (no sign where the cell's filter has none: an excitation energy, an angle or a detector size
    // below 0 is refused); a cleared cell is 0. Another text changes no value and shows its refusal
    // (kRefusal), naming the field, the text, the range and the value that stays, until the cell takes a
    // text again or the calculator writes it.
    void EditChanged(int id, std::string_view text);
    // "S": the optimum-Q excitation energy shared between C and D by their masses (only while shown).
    void ShareExcitation();

    // The computation steps, each running the next.
    void UpdateResidue();
    void ComputeReactionEnergy();
    void RebuildKinematics();
    void UpdateReactionDisplay();
    void Calculate();

    // The cells.
    const std::string& Text(int id) const;
    bool IsVisible(int id) const;
    bool IsEnabled(int id) const;
    bool IsReadOnly(int id) const;
    bool IsReady() const { return m_ready; }
    bool MottChecked() const { return m_mott; }

    // The reaction.
    const Celement& A() const { return m_A; }
    const Celement& B() const { return m_B; }
    const Celement& C() const { return m_C; }
    const Celement& D() const { return m_D; }
    const Cproj& Beam() const { return m_beam; }
    const Compound& TargetMaterial() const { return m_target; }
    double Excitation(int i) const { return m_excitation[i]; }
    double MassExcess(int i) const { return m_massExcess[i]; }
    ReactionCinematiqueDistribution* Kinematics() { return m_kinematics.get(); }
    int ReactionType() const { return m_settings.reactionType; }
    int Particle() const { return m_settings.particle; }
    bool BreakUp() const { return m_settings.reactionType == kMonitorBreakUp; }

    // The results.
    double ReactionEnergy() const { return m_energy; }   // at the reaction place
    bool Stopped() const { return m_stopped; }
    bool BeyondMaximum() const { return m_beyondMaximum; }
    double QValue() const { return m_Q; }
    double OptimumQ() const { return m_Qopt; }
    double OptimumExcitation() const { return m_Ex; }
    bool OptimumQShown() const { return m_optimumShown; }
    double CrossSectionInUse() const { return m_crossSectionInUse; }
    double UserCrossSection() const { return m_userCrossSection; }
    double FragmentMaxAngle() const { return m_maxAngle[0]; }
    double ResidueMaxAngle() const { return m_maxAngle[1]; }
    double FragmentMaxAngleCm() const { return m_maxAngleCm[0]; }
    double ResidueMaxAngleCm() const { return m_maxAngleCm[1]; }
    const MonitorDetector& Detector(int product) const { return m_detector[product != 0 ? 1 : 0]; }
    const s_monitor_settings& Settings() const { return m_settings; }

private:
    struct Cell {
        std::string text;
        bool visible = true;
        bool enabled = true;
        bool readOnly = false;
    };
    Cell& cell(int id) { return m_cells[id]; }
    // A cell the calculator writes holds no refused text any more.
    void set(int id, std::string text)
    {
        m_cells[id].text = std::move(text);
        if (m_refusals.erase(id) > 0)
            showRefusal();
    }
    void showRefusal();
    // The typed value of cell id into field, unless the cell holds a refused text (the field keeps its
    // value then).
    void take(int id, double& field) const;
    // The value typed cell id stands for now.
    double typedValue(int id) const;
    void show(int id, bool on) { m_cells[id].visible = on; }
    void enable(int id, bool on) { m_cells[id].enabled = on; }
    double read(int id) const;
    double massExcess(const Celement& nucleus) const;
    bool heavyIon() const { return m_settings.particle == kMonitorHeavyIon; }
    void reactionTypeChanged();
    void computeDetector(int product);
    void angleCellsReadOnly();

    KinematicsCalculatorContext m_context;
    s_monitor_settings& m_settings;
    std::map<int, Cell> m_cells;
    std::map<int, std::string> m_refusals;   // by cell: the refusal of the text it holds
    int m_lastRefused = 0;                   // the cell refused last, whose refusal is shown

    Cproj m_beam;
    Compound m_target;
    Celement m_A, m_B, m_C, m_D;
    Celement m_settingFragment;   // what C becomes again when a heavy ion replaces a neutron or gamma
    double m_excitation[4] = {0.0, 0.0, 0.0, 0.0};
    double m_massExcess[4] = {0.0, 0.0, 0.0, 0.0};
    std::unique_ptr<ReactionCinematiqueDistribution> m_kinematics;

    double m_energy = 0.0;
    double m_Q = 0.0, m_Qopt = 0.0, m_Ex = 0.0;
    double m_userCrossSection = 100.0;
    double m_crossSectionInUse = 0.0;
    double m_maxAngle[2] = {0.0, 0.0};
    double m_maxAngleCm[2] = {0.0, 0.0};
    MonitorDetector m_detector[2];

    bool m_ready = false;
    bool m_stopped = false;
    bool m_beyondMaximum = false;
    bool m_breakUpJustChosen = false;
    bool m_optimumShown = false;
    bool m_fissionMechanism = false;
    bool m_twoBodyMechanism = false;
    bool m_mott = false;
};

} // namespace zefo
