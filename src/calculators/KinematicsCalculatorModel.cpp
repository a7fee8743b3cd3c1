/*
 * Works out the kinematics of A + B -> C + D, or of A -> C + D for a break-up, with one detector
 * for each outgoing product, and holds the results as texts and states of dialog cells. Start
 * loads the inputs and raises m_ready, without which the setters do nothing. A change of nuclei
 * runs through UpdateResidue, RebuildKinematics, UpdateReactionDisplay and Calculate, which calls
 * computeDetector for both products. Changes that leave the nuclei alone enter this chain further
 * down: an excitation energy at RebuildKinematics, an angle or a detector size at Calculate.
 */
#include "calculators/KinematicsCalculatorModel.h"

#include "base/number_text.h"
#include "base/typed_quantity.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/solid_angles.h"
#include "options/Options.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace zefo {

namespace {

namespace mc = monitorcell;

constexpr int kKinematicsTableBins = 1000;
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr int kCellTextLimit = 20;              // an edit handler reads at most this many characters
constexpr double kSmallestHalfWidth = 0.0001;   // deg (and MeV/u for the energy half width)
constexpr double kSmallestLabAngle = 1e-9;      // deg: the azimuthal width divides by its sine
constexpr double kLowestMottCheckEnergy = 1e-5;   // MeV/u
constexpr double kFineStructure = 0.007297352521;
constexpr double kMottSommerfeldLimit = 0.2;
constexpr double kLowestPhotonExcitation = 0.0009;   // MeV: E*(A) of a gamma emission
constexpr double kGammaZeroLimit = 0.00108;          // MeV
constexpr double kMaximumShare = 0.999;   // a detector edge beyond the maximum angle is taken just below it
constexpr const char* kError = "Error!";

// The fully stripped nucleus without its flag byte.
Celement nucleus(int Z, int N)
{
    return Celement(Z, N, Z, 0);
}

Celement withoutFlag(const Celement& element)
{
    Celement copy(element);
    copy.SetFlag(0);
    return copy;
}

std::string kinematicsTidied(const char* format, double value)
{
    return FormatNumber(format, value);
}

// The index is the setup mode: 0 and 1 are the CM angles of C and D, 2 and 3 their lab angles. The
// angles array and the switch in Calculate use the same order, so the three must change together.
const int kAngleCell[4] = {mc::kCmAngleC, mc::kCmAngleD, mc::kLabAngleC, mc::kLabAngleD};

// The cells the user types in: the field a refusal names, its unit, and whether a value below 0 is one (the
// cell's filter has a sign; an excitation energy, an angle or a detector size has none).
struct TypedCell {
    int id;
    const char* field;
    const char* unit;
    bool negativeAllowed;
};
// An id listed here also needs a case in typedValue, which supplies the value quoted when a text
// is refused. A cell missing from the list is not checked as a number in EditChanged.
constexpr TypedCell kTypedCells[] = {
    {mc::kExcitationA, "E* of Beam", "MeV", false},
    {mc::kExcitationB, "E* of Target", "MeV", false},
    {mc::kExcitationC, "E* of Fragment", "MeV", false},
    {mc::kExcitationD, "E* of Residual", "MeV", false},
    {mc::kLabAngleC, "Lab angle of the fragment", "deg", false},
    {mc::kLabAngleD, "Lab angle of the residual", "deg", false},
    {mc::kCmAngleC, "CM angle of the fragment", "deg", false},
    {mc::kCmAngleD, "CM angle of the residual", "deg", false},
    {mc::kDistanceC, "Fragment detector R", "cm", false},
    {mc::kWidthC, "Fragment detector w", "cm", false},
    {mc::kHeightC, "Fragment detector h", "cm", false},
    {mc::kDistanceD, "Residual detector R", "cm", false},
    {mc::kWidthD, "Residual detector w", "cm", false},
    {mc::kHeightD, "Residual detector h", "cm", false},
    {mc::kUserCrossSection, "Differential Cross Section", "mb/sr", true},
    {mc::kBeamEnergy, "Source energy", "MeV", true},
    {mc::kBeamIntensity, "Source intensity", "cps", true},
};

const TypedCell* typedCell(int id)
{
    for (const TypedCell& c : kTypedCells)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The number of the 7991 / 7992 spin lists for A nucleons: integer spins for an even A.
bool integerSpins(const Celement& nucleus) { return nucleus.GetA() % 2 == 0; }

} // namespace

// The beam of 12C6+ at 100 MeV/u and the target are placeholders; Start replaces both before the
// first calculation.
KinematicsCalculatorModel::KinematicsCalculatorModel(KinematicsCalculatorContext context)
    : m_context(context), m_settings(context.settings), m_beam(6, 6, 6, 100.0, 1.0, Cproj::kPnA),
      m_target(context.options.layerDefaults, 6, 1.0, 1)
{
}

// Defined where the header of the reaction class is included, so that the owned object is deleted
// as a complete type.
KinematicsCalculatorModel::~KinematicsCalculatorModel() = default;

const std::string& KinematicsCalculatorModel::Text(int id) const
{
    // The empty text is static because the caller gets a reference. Asking for an unknown id does
    // not create a cell.
    static const std::string kEmpty;
    const auto it = m_cells.find(id);
    return it == m_cells.end() ? kEmpty : it->second.text;
}

bool KinematicsCalculatorModel::IsVisible(int id) const
{
    const auto it = m_cells.find(id);
    // A cell the model has not touched counts as visible, and likewise as enabled and not
    // read-only in the two functions below.
    return it == m_cells.end() || it->second.visible;
}

bool KinematicsCalculatorModel::IsEnabled(int id) const
{
    const auto it = m_cells.find(id);
    return it == m_cells.end() || it->second.enabled;
}

bool KinematicsCalculatorModel::IsReadOnly(int id) const
{
    const auto it = m_cells.find(id);
    return it != m_cells.end() && it->second.readOnly;
}

double KinematicsCalculatorModel::read(int id) const
{
    // EditChanged checks the same first 20 characters, so the number that was checked and the
    // number that is stored come from the same text.
    const std::string text = Text(id).substr(0, kCellTextLimit);
    const double value = ParseLeadingDouble(text.c_str());
    // "1e999" or "inf" would carry an infinity into every cell: such a text reads as no number.
    return std::isfinite(value) ? value : 0.0;
}

double KinematicsCalculatorModel::massExcess(const Celement& n) const
{
    return n.MassExcess(m_context.nuclear);
}

// Adds Z and N of projectile and target to the fused nucleus and gives it the energy left for the
// motion of the centre of mass. Estar is passed on unchanged.
MonitorCompoundBeam CompoundNucleusBeam(const Options& options, const NuclearData& data, const Celement& projectile,
                                        double projectileEnergy, const Celement& targetNucleus, double Ecm,
                                        double Estar)
{
    constexpr double kCompoundBeamIntensity = 100000.0;   // pps
    const int Z = projectile.GetZ() + targetNucleus.GetZ();
    const int N = projectile.GetN() + targetNucleus.GetN();
    const double mCN = nucleus(Z, N).GetBareIonMass(data, options.option);   // u
    const double mP = nucleus(projectile.GetZ(), projectile.GetN()).GetBareIonMass(data, options.option);
    // The projectile's kinetic energy less Ecm belongs to the centre of mass, and dividing by the
    // mass gives MeV/u. 12C at 10 MeV/u on 12C, with masses near 12 and 24 u and Ecm = 60 MeV,
    // gives (120 - 60) / 24 = 2.5 MeV/u.
    const double energy = mCN > 0.0 ? (mP * projectileEnergy - Ecm) / mCN : 0.0;
    // A negative or non-finite energy becomes 0, so the returned beam has a usable value in any
    // case.
    return {Cproj(Z, N, Z, std::isfinite(energy) ? std::max(energy, 0.0) : 0.0, kCompoundBeamIntensity,
                  Cproj::kPps),
            Estar};
}

void KinematicsCalculatorModel::Start(const Cproj& beam, const Compound& targetMaterial,
                                      const Celement& settingFragment, int mechanism, double beamExcitation)
{
    // While the flag is down Calculate returns at once and EditChanged just stores the text, so
    // nothing is computed from inputs that are half loaded.
    m_ready = false;
    m_refusals.clear();
    showRefusal();
    // Mechanisms 2 to 6 open the panel as a break-up and 7 as a two-body reaction; any other value
    // opens it as scattering.
    m_fissionMechanism = mechanism >= 2 && mechanism <= 6;
    m_twoBodyMechanism = mechanism == 7;
    m_kinematics.reset();
    std::fill(std::begin(m_excitation), std::end(m_excitation), 0.0);
    // The beam's excitation energy is the one the caller can supply. A negative or non-finite
    // value is taken as 0.
    m_excitation[0] = std::isfinite(beamExcitation) ? std::max(beamExcitation, 0.0) : 0.0;

    m_beam = beam;
    m_A = withoutFlag(beam);
    m_target = targetMaterial;
    // The start uses this thin layer whatever thickness the material brings, whereas
    // SetTargetMaterial keeps the thickness it is given.
    m_target.SetThickness(0.1, 0);   // micron
    // B is derived from the compound, so the material has to be in place first. SetTargetMaterial
    // follows the same order.
    m_B.SetFromCompound(m_target);
    m_B.SetFlag(0);
    m_settingFragment = withoutFlag(settingFragment);
    // The setting fragment serves as product C just for the break-up and two-body mechanisms. In
    // scattering C is the projectile itself and D the target nucleus.
    m_C = withoutFlag(m_fissionMechanism || m_twoBodyMechanism ? settingFragment : m_A);
    m_D = m_B;
    m_massExcess[0] = massExcess(m_A);
    m_massExcess[1] = massExcess(m_B);
    m_massExcess[2] = massExcess(m_C);
    m_massExcess[3] = massExcess(m_D);

    enable(mc::kResidueButton, false);
    m_userCrossSection = 100.0;
    set(mc::kUserCrossSection, "100");

    // Mott scattering matters where the Sommerfeld parameter is large: the classical picture holds.
    const double beta = BetaFromEnergyPerNucleon(std::max(m_beam.GetEnergy(), kLowestMottCheckEnergy));
    // The Mott treatment starts switched on when Z1 Z2 alpha / beta is below 0.2. At beta = 0.43 a
    // proton on carbon gives 6 x 0.0073 / 0.43 = 0.10, so it is on; carbon on carbon gives 0.61,
    // so it is off. The energy floor above keeps beta from being 0 for a beam without energy.
    m_mott = beta > 0.0 && m_A.GetZ() * m_B.GetZ() * kFineStructure / beta < kMottSommerfeldLimit;

    const s_monitor_settings& s = m_settings;
    set(mc::kLabAngleC, kinematicsTidied("%.2f", s.fragmentLabAngle));
    set(mc::kLabAngleD, kinematicsTidied("%.2f", s.residueLabAngle));
    set(mc::kCmAngleC, kinematicsTidied("%.2f", s.fragmentCmAngle));
    set(mc::kCmAngleD, kinematicsTidied("%.2f", s.residueCmAngle));
    set(mc::kDistanceC, kinematicsTidied("%.2f", s.fragmentDistance));
    set(mc::kWidthC, kinematicsTidied("%.2f", s.fragmentWidth));
    set(mc::kHeightC, kinematicsTidied("%.2f", s.fragmentHeight));
    set(mc::kDistanceD, kinematicsTidied("%.2f", s.residueDistance));
    set(mc::kWidthD, kinematicsTidied("%.2f", s.residueWidth));
    set(mc::kHeightD, kinematicsTidied("%.2f", s.residueHeight));
    set(mc::kExcitationA, kinematicsTidied("%.2f", m_excitation[0]));
    set(mc::kExcitationB, kinematicsTidied("%.2f", m_excitation[1]));
    set(mc::kExcitationC, "0");
    set(mc::kExcitationD, "0");
    angleCellsReadOnly();

    // The reaction type follows from the mechanism and replaces whatever the settings held, unlike
    // the angles and detector sizes, which are taken from the settings.
    m_settings.reactionType = m_twoBodyMechanism ? kMonitorTwoBody
                              : m_fissionMechanism ? kMonitorBreakUp
                                                   : kMonitorScattering;
    show(mc::kEnergyEnergyPlot, false);
    cell(mc::kBeamEnergy).readOnly = true;
    cell(mc::kBeamIntensity).readOnly = true;

    // SetParticle returns at once unless the flag is up, so it is raised before the call. For a
    // neutron or gamma source that call also clears the excitation energies and turns a break-up
    // into a two-body reaction, and reactionTypeChanged then works with the type it left.
    m_ready = true;
    if (m_settings.particle != kMonitorHeavyIon)
        SetParticle(m_settings.particle);
    reactionTypeChanged();
}

void KinematicsCalculatorModel::angleCellsReadOnly()
{
    // The cell of the setup mode is the one the user types in; the other three angles are results
    // that Calculate writes.
    const int mode = std::clamp(m_settings.setupMode, 0, 3);
    for (int i = 0; i < 4; ++i)
        cell(kAngleCell[i]).readOnly = i != mode;
}

void KinematicsCalculatorModel::SetReactionType(int type)
{
    if (!m_ready)
        return;
    m_settings.reactionType = std::clamp(type, 0, 2);
    reactionTypeChanged();
}

void KinematicsCalculatorModel::reactionTypeChanged()
{
    m_ready = false;
    const int type = m_settings.reactionType;
    enable(mc::kFragmentButton, type != kMonitorScattering);
    // Heavy-ion scattering has a calculated CM cross section, shown in the result cell. In the
    // other cases the user's own value is the input, and its cell is shown instead.
    const bool rutherford = type == kMonitorScattering && heavyIon();
    show(mc::kUserCrossSection, !rutherford);
    show(mc::kCmCrossSectionC, rutherford);
    enable(mc::kExcitationB, type != kMonitorBreakUp);
    show(mc::kMott, type == kMonitorScattering);
    show(mc::kMottInfo, type == kMonitorScattering);
    // A break-up has no target nucleus. Setting B's mass excess and excitation energy to 0 takes
    // both out of the Q sum in UpdateReactionDisplay. Going back to another type restores the mass
    // excess from m_B, but the excitation energy stays 0 until it is typed again.
    if (type == kMonitorBreakUp) {
        set(mc::kExcitationB, " ");
        set(mc::kMassExcessB, " ");
        m_excitation[1] = 0.0;
        m_massExcess[1] = 0.0;
        // Tells the next UpdateResidue that C may still be the whole projectile, left over from
        // scattering, and not a choice of gamma emission.
        m_breakUpJustChosen = true;
    } else {
        m_massExcess[1] = massExcess(m_B);
        set(mc::kExcitationB, kinematicsTidied("%.2f", m_excitation[1]));
    }
    m_ready = true;
    UpdateResidue();
}

void KinematicsCalculatorModel::SetParticle(int particle)
{
    if (!m_ready)
        return;
    m_settings.particle = std::clamp(particle, 0, 2);
    const int p = m_settings.particle;
    enable(mc::kBeamButton, p == kMonitorHeavyIon);
    // A neutron source makes A the nucleus Z = 0, N = 1. A gamma source uses an empty nucleus,
    // whose mass excess is set to 0 instead of being looked up.
    m_A = p == kMonitorHeavyIon ? withoutFlag(m_beam) : p == kMonitorNeutron ? nucleus(0, 1) : Celement();
    m_massExcess[0] = p == kMonitorGamma ? 0.0 : massExcess(m_A);
    show(mc::kMassExcessA, p != kMonitorGamma);
    show(mc::kExcitationA, p == kMonitorHeavyIon);
    cell(mc::kBeamEnergy).readOnly = p == kMonitorHeavyIon;
    cell(mc::kBeamIntensity).readOnly = p == kMonitorHeavyIon;
    set(mc::kEnergyButton, p == kMonitorHeavyIon ? "Beam energy =" : p == kMonitorNeutron ? "n-energy (MeV) ="
                                                                                       : "g-energy (MeV) =");
    set(mc::kIntensityButton, p == kMonitorHeavyIon ? "Intensity =" : "Intensity (cps) =");
    enable(mc::kBreakUp, true);

    m_ready = false;
    // Any choice of particle clears the four excitation energies, including one that Start took
    // from the beam. The texts are reset with them so that cells and numbers agree.
    std::fill(std::begin(m_excitation), std::end(m_excitation), 0.0);
    for (int id : {mc::kExcitationA, mc::kExcitationB, mc::kExcitationC, mc::kExcitationD})
        set(id, "0");
    m_ready = true;

    if (p == kMonitorHeavyIon) {
        // A neutron or gamma source can leave a C without protons. On the return to the heavy ion
        // such a C is replaced by the start choice, while a C with protons is kept.
        if (m_C.GetZ() < 1)
            m_C = withoutFlag(m_fissionMechanism || m_twoBodyMechanism ? m_settingFragment : m_A);
    } else {
        set(mc::kBeamEnergy, kinematicsTidied("%.3f", m_settings.sourceEnergy));
        set(mc::kBeamIntensity, StringPrintf("%.2e", m_settings.sourceIntensity));
        enable(mc::kBreakUp, false);
        // The break-up splits the projectile itself, so with a neutron or gamma source the type
        // moves to two-body. reactionTypeChanged already ends in UpdateResidue, hence the return.
        if (m_settings.reactionType == kMonitorBreakUp) {
            m_settings.reactionType = kMonitorTwoBody;
            reactionTypeChanged();
            return;
        }
    }
    UpdateResidue();
}

void KinematicsCalculatorModel::SetSetupMode(int mode)
{
    if (!m_ready)
        return;
    m_settings.setupMode = std::clamp(mode, 0, 3);
    angleCellsReadOnly();
    // The nuclei and the energy do not depend on which angle is typed, so the reaction object is
    // kept and the angles are solved again.
    Calculate();
}

void KinematicsCalculatorModel::SetSearchDirection(int direction)
{
    if (!m_ready)
        return;
    m_settings.searchDirection = direction == 0 ? 0 : 1;
    Calculate();
}

void KinematicsCalculatorModel::SetReactionPlace(int place)
{
    if (!m_ready)
        return;
    if (place >= 0 && place <= 2)
        m_settings.reactionPlace = place;
    // The place sets how much target the beam crosses before it reacts, and so the reaction
    // energy. A value outside 0 to 2 leaves the place as it was.
    RebuildKinematics();
}

void KinematicsCalculatorModel::SetSpin(double spin)
{
    // The spin is written into the reaction object, not into a field of the model, so there must
    // be an object to take it.
    if (!m_ready || !m_kinematics)
        return;
    m_kinematics->Projectile().spin = spin;
    Calculate();
}

void KinematicsCalculatorModel::SetMott(bool on)
{
    if (!m_ready)
        return;
    m_mott = on;
    RebuildKinematics();
}

void KinematicsCalculatorModel::SetBeam(const Cproj& beam)
{
    // With a neutron or gamma source A is not the beam nucleus, so a new beam is not taken over.
    if (!m_ready || !heavyIon())
        return;
    m_beam = beam;
    m_A = withoutFlag(beam);
    UpdateResidue();
}

void KinematicsCalculatorModel::SetTargetMaterial(const Compound& material)
{
    if (!m_ready)
        return;
    m_target = material;
    m_B.SetFromCompound(m_target);
    m_B.SetFlag(0);
    // In a break-up B's mass excess has to stay 0; a value here would enter the Q sum.
    if (!BreakUp())
        m_massExcess[1] = massExcess(m_B);
    UpdateResidue();
}

void KinematicsCalculatorModel::SetFragment(const Celement& fragment)
{
    if (!m_ready)
        return;
    m_C = withoutFlag(fragment);
    m_massExcess[2] = massExcess(m_C);
    UpdateResidue();
}

// Shows one refusal at a time: the latest if it still stands, otherwise the one with the lowest
// cell id. Without refusals the line is blank and hidden.
void KinematicsCalculatorModel::showRefusal()
{
    Cell& line = m_cells[mc::kRefusal];
    const auto last = m_refusals.find(m_lastRefused);
    line.text = m_refusals.empty()          ? std::string(" ")
                : last != m_refusals.end() ? last->second
                                           : m_refusals.begin()->second;
    line.visible = !m_refusals.empty();
}

// Leaves the field alone while its cell has a refusal standing. If R holds a refused "12abc" and
// the user then edits w, R keeps its last accepted value instead of becoming 12.
void KinematicsCalculatorModel::take(int id, double& field) const
{
    if (m_refusals.find(id) == m_refusals.end())
        field = read(id);
}

double KinematicsCalculatorModel::typedValue(int id) const
{
    const s_monitor_settings& s = m_settings;
    switch (id) {
    case mc::kExcitationA:
    case mc::kExcitationB:
    case mc::kExcitationC:
    case mc::kExcitationD:
        // The index relies on the ids of the four excitation cells being consecutive in the order
        // A, B, C, D. EditChanged counts on the same order.
        return m_excitation[id - mc::kExcitationA];
    case mc::kLabAngleC: return s.fragmentLabAngle;
    case mc::kLabAngleD: return s.residueLabAngle;
    case mc::kCmAngleC: return s.fragmentCmAngle;
    case mc::kCmAngleD: return s.residueCmAngle;
    case mc::kDistanceC: return s.fragmentDistance;
    case mc::kWidthC: return s.fragmentWidth;
    case mc::kHeightC: return s.fragmentHeight;
    case mc::kDistanceD: return s.residueDistance;
    case mc::kWidthD: return s.residueWidth;
    case mc::kHeightD: return s.residueHeight;
    case mc::kUserCrossSection: return m_userCrossSection;
    case mc::kBeamEnergy: return s.sourceEnergy;
    case mc::kBeamIntensity: return s.sourceIntensity;
    default: return 0.0;
    }
}

// Stores the text first, then checks it, then copies the number into the settings and restarts the
// calculation at the step that depends on it. After a refusal the text stays in its cell although
// no value has changed.
void KinematicsCalculatorModel::EditChanged(int id, std::string_view text)
{
    set(id, std::string(text));
    if (!m_ready)
        return;
    // A text that is no number the cell takes ("12abc", "-", "1e400", "-20" for an excitation energy)
    // computes nothing: every value stays as it was, and the refusal says why. A cleared cell is 0.
    const std::string head = Text(id).substr(0, kCellTextLimit);
    // A text of blanks and tabs skips the check and goes on to be read as a cleared cell.
    if (const TypedCell* typed = typedCell(id); typed && head.find_first_not_of(" \t") != std::string::npos) {
        const std::optional<double> number =
            TypedNumberFault("", head, NumberCellRule{}) ? std::nullopt
                                                         : std::optional<double>(ParseLeadingDouble(head.c_str()));
        const QuantityRange range = typed->negativeAllowed ? QuantityRange{std::nullopt} : QuantityRange{0.0, true};
        // The fault text quotes the value still in force, which is why typedValue is asked before
        // anything is stored.
        if (std::optional<std::string> fault = QuantityInputFault(typed->field, head, number, range, typed->unit,
                                                                  FormatNumber("%g", typedValue(id)))) {
            m_refusals[id] = std::move(*fault);
            m_lastRefused = id;
            showRefusal();
            return;
        }
    }
    s_monitor_settings& s = m_settings;
    switch (id) {
    case mc::kCmAngleC:
    case mc::kCmAngleD:
        // An angle is taken just from the cell of the current setup mode, since the other angle
        // cells hold results rounded to three decimals. Reading one back would replace the full
        // value with the rounded one.
        if (s.setupMode == 0)
            take(mc::kCmAngleC, s.fragmentCmAngle);
        else if (s.setupMode == 1)
            take(mc::kCmAngleD, s.residueCmAngle);
        Calculate();
        return;
    case mc::kLabAngleC:
    case mc::kDistanceC:
    case mc::kWidthC:
    case mc::kHeightC:
        if (s.setupMode == 2)
            take(mc::kLabAngleC, s.fragmentLabAngle);
        // The three sizes are taken together whichever of them changed. Any with a standing
        // refusal is passed over by take.
        take(mc::kHeightC, s.fragmentHeight);
        take(mc::kWidthC, s.fragmentWidth);
        take(mc::kDistanceC, s.fragmentDistance);
        Calculate();
        return;
    case mc::kLabAngleD:
    case mc::kDistanceD:
    case mc::kWidthD:
    case mc::kHeightD:
        if (s.setupMode == 3)
            take(mc::kLabAngleD, s.residueLabAngle);
        take(mc::kHeightD, s.residueHeight);
        take(mc::kWidthD, s.residueWidth);
        take(mc::kDistanceD, s.residueDistance);
        Calculate();
        return;
    case mc::kExcitationA:
    case mc::kExcitationB:
    case mc::kExcitationC:
    case mc::kExcitationD:
        m_excitation[id - mc::kExcitationA] = read(id);
        RebuildKinematics();
        return;
    case mc::kUserCrossSection:
        m_userCrossSection = read(id);
        Calculate();
        return;
    case mc::kBeamEnergy:
    case mc::kBeamIntensity:
        // With a heavy-ion beam these cells show the beam's own texts, such as "100.0 MeV/u", and
        // must not end up in the neutron or gamma source settings.
        if (heavyIon())
            return;
        take(mc::kBeamEnergy, s.sourceEnergy);
        take(mc::kBeamIntensity, s.sourceIntensity);
        RebuildKinematics();
        return;
    default:
        return;
    }
}

// Divides the excitation energy left at the optimum Q between C and D by nucleon number. With Ex =
// 24 MeV, A = 10 for C and 14 for D, the share is 1 MeV per nucleon, so the cells get 10.000 and
// 14.000. A negative Ex gives 0 to both.
void KinematicsCalculatorModel::ShareExcitation()
{
    if (!m_ready || !m_optimumShown)
        return;
    const double s = std::max(m_Ex, 0.0) / (m_C.GetA() + m_D.GetA());
    const std::string forC = StringPrintf("%.3f", s * m_C.GetA());
    const std::string forD = StringPrintf("%.3f", s * m_D.GetA());
    // Both texts are prepared before this call because it runs the whole reaction again, which
    // changes m_Q and m_Ex.
    EditChanged(mc::kExcitationC, forC);
    EditChanged(mc::kExcitationD, forD);
}

// Finds D from the balance of protons and neutrons, corrects a C that the system cannot supply,
// and passes the four nuclei on to RebuildKinematics. Setters that change a nucleus end here.
void KinematicsCalculatorModel::UpdateResidue()
{
    m_massExcess[0] = m_A.IsEmpty() ? 0.0 : massExcess(m_A);
    if (m_settings.reactionType == kMonitorScattering) {
        m_C = m_A;
        m_D = m_B;
        m_massExcess[2] = m_massExcess[0];
    } else {
        int dZ = m_A.GetZ() - m_C.GetZ();
        int dN = m_A.GetN() - m_C.GetN();
        // The target adds its nucleons except in a break-up. 12C + 12C -> 10B leaves Z = 6 - 5 + 6
        // = 7 and N = 7, which is 14N; the break-up 12C -> 10B leaves Z = 1 and N = 1, a deuteron.
        if (!BreakUp()) {
            dZ += m_B.GetZ();
            dN += m_B.GetN();
        }
        const bool nothingLeft = dZ == 0 && dN == 0;
        // An empty remainder is accepted just for a break-up that was chosen earlier, where it
        // means gamma emission with C equal to A. Right after the choice it comes from the
        // scattering setup and is replaced.
        if (dZ < 0 || dZ > 200 || dN < 0 || dN > 500 || (nothingLeft && (m_breakUpJustChosen || !BreakUp()))) {
            // The fragment holds more than the system: fall back to what the system can give.
            if (BreakUp()) {
                // The break-up falls back to the loss of one neutron: 12C becomes 11C + n.
                m_C = nucleus(m_A.GetZ(), m_A.GetN() - 1);
                m_D = nucleus(0, 1);
            } else {
                m_C = m_A;
                m_D = m_B;
            }
            m_massExcess[2] = massExcess(m_C);
        } else {
            m_D = nucleus(dZ, dN);   // the photon of a gamma emission when nothing is left
        }
    }
    m_massExcess[3] = massExcess(m_D);
    // The mark holds for one balance, so a later choice of C equal to A is kept as gamma emission.
    m_breakUpJustChosen = false;
    RebuildKinematics();
}

void KinematicsCalculatorModel::ComputeReactionEnergy()
{
    if (heavyIon()) {
        const double t = m_target.GetThicknessUnit3();
        // Place 0 is the entrance face, 1 the middle and 2 the exit face. A target of thickness 10
        // puts 0, 5 or 10 in front of the reaction point. Calculate uses the complement for the
        // products on their way out.
        const double depth = m_settings.reactionPlace == 0 ? 0.0 : m_settings.reactionPlace == 1 ? t / 2.0 : t;
        m_energy = EnergyAfterMaterial(m_context.options, m_context.nuclear, m_A, m_beam.GetEnergy(), m_target,
                                       depth);
    } else {
        // Neutrons and photons are taken at the full source energy wherever in the target they
        // react.
        m_energy = m_settings.sourceEnergy;
    }
    if (!std::isfinite(m_energy))
        m_energy = 0.0;
    // A source energy of 0 or less counts as stopped too. Calculate then shows the refusal to
    // react and puts "Error!" into the results.
    m_stopped = m_energy <= 0.0;
}

// Makes a new reaction object from the current nuclei, energy and excitation energies. Changes to
// any of these must come through here, because the object receives them in its constructor.
void KinematicsCalculatorModel::RebuildKinematics()
{
    m_kinematics.reset();
    ComputeReactionEnergy();
    {
        int* points = m_context.distributionPoints;
        // The point count belongs to the context and is shared with other users of it, so it is
        // set to 1000 for the construction and put back afterwards. A null pointer leaves nothing
        // to change.
        const int kept = points ? *points : 0;
        if (points)
            *points = kKinematicsTableBins;
        m_kinematics = std::make_unique<ReactionCinematiqueDistribution>(
            m_context.nuclear, m_context.options.option, m_energy, m_A, m_target, m_C, m_D, m_excitation[0],
            m_excitation[1], m_excitation[2], m_excitation[3], BreakUp(), kKinematicsTableBins);
        if (points)
            *points = kept;
    }
    // A new object does not know the user's choice, so the Mott treatment is set before
    // UpdateReactionDisplay computes with it.
    m_kinematics->SetRelativistic(m_mott);
    UpdateReactionDisplay();
}

void KinematicsCalculatorModel::UpdateReactionDisplay()
{
    if (!m_ready)
        return;
    const int type = m_settings.reactionType;
    const int particle = m_settings.particle;
    const bool sameNucleus = m_A.SameNucleus(m_B);

    // When projectile and target are the same nucleus the Mott cross section contains an
    // interference term that depends on the spin, so the spin choice appears then. An even A such
    // as 12C offers integer spins, an odd A half-integer ones.
    const bool identical = m_kinematics && m_mott && sameNucleus;
    show(mc::kSpinLabel, identical);
    show(mc::kIntegerSpin, identical && integerSpins(m_A));
    show(mc::kHalfSpin, identical && !integerSpins(m_A));
    if (type == kMonitorScattering) {
        const bool allowed = sameNucleus && particle == kMonitorHeavyIon;
        enable(mc::kMott, allowed);
        if (!allowed && m_mott) {
            // The cleared box and the cross section agree: the kinematics drop the Mott treatment too.
            m_mott = false;
            if (m_kinematics)
                m_kinematics->SetRelativistic(false);
        }
    }

    const bool photonC = m_C.IsEmpty(), photonD = m_D.IsEmpty();
    set(mc::kNameA, particle == kMonitorGamma ? std::string("gamma") : m_A.Name());
    set(mc::kNameB, m_B.Name());
    set(mc::kNameC, m_C.Name());
    set(mc::kNameD, m_D.Name());
    set(mc::kMassExcessA, kinematicsTidied("%.2f", m_massExcess[0]));
    // In a break-up this cell keeps the blank that reactionTypeChanged wrote.
    if (!BreakUp())
        set(mc::kMassExcessB, kinematicsTidied("%.2f", m_massExcess[1]));
    set(mc::kMassExcessC, kinematicsTidied("%.2f", m_massExcess[2]));
    show(mc::kMassExcessC, !photonC);
    show(mc::kExcitationC, m_C.GetZ() >= 1);
    set(mc::kResidueHead, photonD ? "gamma (D)" : "residual (D)");
    set(mc::kResidueHead2, photonD ? "gamma (D)" : "residual (D)");
    set(mc::kMassExcessD, photonD ? std::string("energy=") : kinematicsTidied("%.2f", m_massExcess[3]));
    // For a neutron or gamma source these two cells are the user's input and must not be
    // overwritten.
    if (particle == kMonitorHeavyIon) {
        set(mc::kBeamEnergy, StringPrintf("%.1f MeV/u", m_beam.GetEnergy()));
        set(mc::kBeamIntensity, m_beam.IntensityText());
    }
    set(mc::kTargetThickness, m_target.ThicknessText(0));

    // A photon has no excitation energy of its own. A gets at least 0.0009 MeV so that the
    // emission has some energy to release.
    if (photonD) {
        m_excitation[3] = 0.0;
        m_excitation[0] = std::max(m_excitation[0], kLowestPhotonExcitation);
    }
    // Q is what the entrance side has in mass excess and excitation energy beyond the exit side.
    // For the break-up 12C -> 11C + n from the ground state it is 0 - 10.65 - 8.07 = -18.72 MeV,
    // so A needs that much excitation before Q reaches 0.
    m_Q = m_massExcess[0] + m_excitation[0] + m_massExcess[1] + m_excitation[1] - m_massExcess[2] -
          m_excitation[2] - m_massExcess[3] - m_excitation[3];
    if (photonD)
        set(mc::kExcitationD, kinematicsTidied("%.3f", m_Q));   // the gamma-ray energy
    cell(mc::kExcitationD).readOnly = m_D.GetZ() < 1;
    set(mc::kQValue, StringPrintf("Q_value =  %+.2f MeV", m_Q));

    const double Ecm = m_kinematics ? m_kinematics->Tcm : 0.0;
    // The floor given to A lies below this limit: with C equal to A in its ground state, Q is
    // 0.0009 MeV, which is under 0.00108 and counts as no gamma energy.
    const bool gammaZero = photonD && m_Q <= kGammaZeroLimit;
    const bool negativeQ = BreakUp() && m_Q < 0.0;
    // For a heavy-ion beam this warning is not raised, whatever E(CM) + Q comes to.
    const bool belowThreshold = particle != kMonitorHeavyIon && Ecm + m_Q < 0.0;

    enable(mc::kKinematicsPlot, !negativeQ && !gammaZero);
    enable(mc::kFragmentPlot2D, type == kMonitorTwoBody || (BreakUp() && m_Q >= 0.0 && !photonD));
    show(mc::kRutherfordPlot, !(type == kMonitorScattering && particle != kMonitorHeavyIon));
    // In scattering the plot is for the elastic case, so any excitation energy that moves Q away
    // from 0 disables it.
    enable(mc::kRutherfordPlot, type == kMonitorTwoBody || (type == kMonitorScattering && m_Q == 0.0));
    set(mc::kRutherfordPlot, type == kMonitorTwoBody ? "Diff.CS converter" : "Rutherford plot");

    if (m_kinematics) {
        ReactionCinematiqueDistribution& k = *m_kinematics;
        // Target atoms and beam intensity must reach the object before Calculate below, which
        // takes the detector rates from it.
        k.SetAtomsPerMillibarn(m_target.AtomsPerMillibarn());
        k.SetBeamIntensity(particle == kMonitorHeavyIon ? m_beam.GetPps() : m_settings.sourceIntensity);
        // Calculate compares the typed lab angles with these limits, so they have to be read from
        // the new object first.
        m_maxAngle[0] = k.fragThetaMax;
        m_maxAngle[1] = k.resThetaMax;
        m_maxAngleCm[0] = k.fragThetaMaxCM;
        m_maxAngleCm[1] = k.resThetaMaxCM;
        set(mc::kMaxAngleC, StringPrintf("%.2f", m_maxAngle[0]));
        set(mc::kMaxAngleD, StringPrintf("%.2f", m_maxAngle[1]));
        set(mc::kEcm, StringPrintf("E(CM) = %.2f MeV", Ecm));
        Calculate();
    }

    show(mc::kNegativeQ, negativeQ);
    set(mc::kNegativeQ, "Q-value is less than 0!  Input an excitation energy of  the projectile!");
    show(mc::kGammaZero, gammaZero);
    set(mc::kGammaZero, "The gamma-ray energy is equal to 0!");
    show(mc::kBelowThreshold, belowThreshold);
    set(mc::kBelowThreshold, "E_CM  +  Q-value   < 0   !!!!");
    show(mc::kEcm, !BreakUp());

    // ShareExcitation tests this flag, so it works just while the optimum Q is on display.
    m_optimumShown = type == kMonitorTwoBody && particle == kMonitorHeavyIon;
    for (int id : {mc::kOptimumQ, mc::kOptimumQInfo, mc::kShare})
        show(id, m_optimumShown);
    if (m_optimumShown) {
        // The optimum Q of a transfer, where the Coulomb trajectories of the entrance and exit channels
        // match: Q_opt = (Z3 Z4 / (Z1 Z2) - 1) E(CM) (Phys. Lett. B 40 (1972) 37).
        const double Pin = std::max(m_A.GetZ() * m_B.GetZ(), 1);
        // Both charge products are at least 1, which keeps the division below defined. For charges
        // 6 + 6 -> 5 + 7 at E(CM) = 60 MeV, Q_opt = (35 - 36) / 36 x 60 = -1.67 MeV, and a Q of +1
        // MeV leaves Ex = 2.67 MeV.
        const double Pout = std::max(m_C.GetZ() * m_D.GetZ(), 1);
        m_Qopt = (Pout - Pin) / Pin * Ecm;
        m_Ex = m_Q - m_Qopt;
        set(mc::kOptimumQ, StringPrintf("Q_opt= %+.1f  &  Ex= %+.1f MeV", m_Qopt, m_Ex));   // a plain label: one '&'
    }
}

// Solves the angles from the one the user typed, then the energies, the two detectors, the rates
// and the lab cross sections, in that order, because each stage reads the fields of the ones
// before it.
void KinematicsCalculatorModel::Calculate()
{
    if (!m_ready || !m_kinematics)
        return;
    // The flag stays down until the last line. A return added in between would leave the setters
    // without effect.
    m_ready = false;
    ReactionCinematiqueDistribution& k = *m_kinematics;
    s_monitor_settings& s = m_settings;
    const int mode = std::clamp(s.setupMode, 0, 3);
    const bool scattering = s.reactionType == kMonitorScattering;

    // Just the lab modes can ask for an angle that the kinematics do not reach, so the CM modes
    // are not tested.
    m_beyondMaximum = (mode == 2 && s.fragmentLabAngle > m_maxAngle[0]) ||
                      (mode == 3 && s.residueLabAngle > m_maxAngle[1]);
    show(mc::kBeyondMaximum, m_beyondMaximum);
    set(mc::kBeyondMaximum, "The monitor angle exceeds a maximum angle in LAB!!");
    show(mc::kStopped, m_stopped);
    set(mc::kStopped, "No reaction! The projectile stopped. The target is too thick for this energy.");

    // Both detectors start empty, so nothing from an earlier input survives when the solution
    // fails.
    m_detector[0] = MonitorDetector{};
    m_detector[1] = MonitorDetector{};
    const bool valid = !m_beyondMaximum && !m_stopped;
    if (valid) {
        const int direction = s.searchDirection;
        // Every mode is reduced to the CM angle of C, from which the other angles follow. The
        // products are back to back in the CM frame, so a residual at 60 degrees means a fragment
        // at 120. One lab angle can belong to two CM angles, and the search direction picks
        // between them.
        switch (mode) {
        case 0:
            break;
        case 1:
            s.fragmentCmAngle = 180.0 - s.residueCmAngle;
            break;
        case 2:
            s.fragmentCmAngle = k.CmAngleFromLab(s.fragmentLabAngle, 0, direction);
            break;
        default:
            s.fragmentCmAngle = k.CmAngleFromLab(s.residueLabAngle, 1, direction);
            break;
        }
        // The typed angle is left out of the conversion, so going to the CM frame and back cannot
        // shift the user's number.
        if (mode != 2)
            s.fragmentLabAngle = k.Value(s.fragmentCmAngle, 0);
        if (mode != 3)
            s.residueLabAngle = k.Value(s.fragmentCmAngle, 1);
        if (mode != 1)
            s.residueCmAngle = 180.0 - s.fragmentCmAngle;
        const double angles[4] = {s.fragmentCmAngle, s.residueCmAngle, s.fragmentLabAngle, s.residueLabAngle};
        for (int i = 0; i < 4; ++i)
            if (i != mode)
                set(kAngleCell[i], kinematicsTidied("%.3f", angles[i]));
    }

    // The calculated value is used for heavy-ion scattering; a neutron or gamma source and the
    // other reaction types use the typed one.
    m_crossSectionInUse =
        scattering && heavyIon() ? k.CmCrossSectionDeg(s.fragmentCmAngle) : m_userCrossSection;

    const double t = m_target.GetThicknessUnit3();
    if (valid) {
        set(mc::kCmCrossSectionC, StringPrintf("%.3g", m_crossSectionInUse));
        set(mc::kCmCrossSectionD, StringPrintf("%.3g", m_crossSectionInUse));
        m_detector[0].cmEnergy = k.fragEnergyCM;
        m_detector[1].cmEnergy = k.resEnergyCM;
        m_detector[0].labEnergy = k.EnergyAtCmAngle(s.fragmentCmAngle, 0);
        m_detector[1].labEnergy = k.EnergyAtCmAngle(s.fragmentCmAngle, 1);
        // The target still ahead of a product: a forward product leaves through the exit face, a backward
        // one through the entrance face.
        const double depth = s.reactionPlace == 0 ? t : s.reactionPlace == 1 ? t / 2.0 : 0.0;
        // A slanted way out is longer by 1 / |cos|. With t = 10 and the reaction in the middle, a
        // product at 60 degrees crosses 5 / 0.5 = 10, and one at 120 degrees crosses (10 - 5) /
        // 0.5 = 10 as well. The test of c keeps a zero cosine out of the division.
        const auto entrance = [&](const Celement& product, double energy, double labAngle) {
            const double c = std::fabs(std::cos(labAngle * kRadPerDeg));
            if (!(c > 0.0))
                return 0.0;
            const double path = (labAngle > 90.0 ? t - depth : depth) / c;
            return EnergyAfterMaterial(m_context.options, m_context.nuclear, product, energy, m_target, path);
        };
        m_detector[0].entranceEnergy = entrance(m_C, m_detector[0].labEnergy, s.fragmentLabAngle);
        // A photon is taken to arrive with its full energy, without loss in the target.
        m_detector[1].entranceEnergy = m_D.IsEmpty() ? m_detector[1].labEnergy
                                                     : entrance(m_D, m_detector[1].labEnergy, s.residueLabAngle);
    } else {
        // Without a solution the CM angles are set from the fragment's maximum, so they stay
        // defined. The typed cell keeps its text, and the other three angles read "Error!".
        s.fragmentCmAngle = m_maxAngleCm[0];
        s.residueCmAngle = 180.0 - s.fragmentCmAngle;
        for (int i = 0; i < 4; ++i)
            if (i != mode)
                set(kAngleCell[i], kError);
        set(mc::kCmCrossSectionC, kError);
        set(mc::kCmCrossSectionD, kError);
    }

    const bool photonD = m_D.IsEmpty();
    const auto energyC = [&](double e) {
        std::string text = kinematicsTidied(e >= 1.0 ? "%.3f" : "%.4g", e);
        // The arrow marks a fragment that goes backward in the lab.
        if (s.fragmentLabAngle > 90.0)
            text += " <-";
        return text;
    };
    const auto energyD = [&](double e) { return kinematicsTidied(e < 1.0 ? "%.4g" : photonD ? "%.4f" : "%.3f", e); };
    // Values of the detectors that no longer follow from the input (an angle beyond the maximum, a stopped
    // projectile, a detector in the beam) say "Error!" rather than keep the numbers of an earlier input.
    const auto setOrError = [&](int id, bool computed, const std::string& text) { set(id, computed ? text : kError); };
    setOrError(mc::kEntranceEnergyC, valid, energyC(m_detector[0].entranceEnergy));
    setOrError(mc::kLabEnergyC, valid, energyC(m_detector[0].labEnergy));
    setOrError(mc::kEntranceEnergyD, valid, energyD(m_detector[1].entranceEnergy));
    setOrError(mc::kLabEnergyD, valid, energyD(m_detector[1].labEnergy));
    set(mc::kCmEnergyC, StringPrintf(photonD ? "%.4g" : "%.4f", std::max(m_detector[0].cmEnergy, 0.0)));
    set(mc::kCmEnergyD, StringPrintf(photonD ? "%.4f" : "%.3f", std::max(m_detector[1].cmEnergy, 0.0)));

    // The detectors need the lab angles solved above and provide the CM edges and the azimuthal
    // width that the rates below integrate over.
    computeDetector(0);
    computeDetector(1);
    show(mc::kInBeam, (m_detector[0].inBeam || m_detector[1].inBeam) && scattering);
    set(mc::kInBeam, "The monitor is found in the beam direction!!!");

    // The object integrates its own Rutherford cross section when given 0.
    const double sigma = scattering ? 0.0 : m_userCrossSection;
    const int rateCell[2] = {mc::kRateC, mc::kRateD};
    for (int p = 0; p < 2; ++p) {
        MonitorDetector& d = m_detector[p];
        // A detector in the beam gets no rate, since its band would reach the beam axis.
        if (d.inBeam || !valid) {
            set(rateCell[p], kError);
            continue;
        }
        // The azimuth is stored as a half width in radians, while this call takes the full width
        // in degrees.
        d.rate = k.IntegratedCrossSectionDeg(d.cmEdge1, d.cmEdge2, 2.0 * d.azimuthHalfWidth * kDegPerRad,
                                             sigma);
        set(rateCell[p], kinematicsTidied("%.2e", d.rate));
    }

    setOrError(mc::kCmSolidAngleC, valid, kinematicsTidied("%.3g", m_detector[0].cmSolidAngle));
    setOrError(mc::kCmSolidAngleD, valid, kinematicsTidied("%.3g", m_detector[1].cmSolidAngle));
    setOrError(mc::kCmWidthC, valid, kinematicsTidied("%.3g", 2.0 * m_detector[0].cmHalfWidth));
    setOrError(mc::kCmWidthD, valid, kinematicsTidied("%.3g", 2.0 * m_detector[1].cmHalfWidth));

    if (valid) {
        // Both factors are taken at the CM angle of C, the common variable of the two products;
        // the last argument tells which product is meant.
        m_detector[0].labCrossSection = k.FrameFactor(s.fragmentCmAngle, 0) * m_crossSectionInUse;
        m_detector[1].labCrossSection = k.FrameFactor(s.fragmentCmAngle, 1) * m_crossSectionInUse;
    }
    setOrError(mc::kLabCrossSectionC, valid, StringPrintf("%.3g", m_detector[0].labCrossSection));
    setOrError(mc::kLabCrossSectionD, valid, StringPrintf("%.3g", m_detector[1].labCrossSection));
    m_ready = true;
}

// Turns the size and distance of detector p (0 for C, 1 for D) into lab widths and a solid angle,
// then carries its two edges into the CM frame to get the CM band and the energy spread.
void KinematicsCalculatorModel::computeDetector(int p)
{
    ReactionCinematiqueDistribution& k = *m_kinematics;
    s_monitor_settings& s = m_settings;
    MonitorDetector& d = m_detector[p];
    const double R = p == 0 ? s.fragmentDistance : s.residueDistance;
    const double w = p == 0 ? s.fragmentWidth : s.residueWidth;
    const double h = p == 0 ? s.fragmentHeight : s.residueHeight;
    // This is a reference into the settings, so the smallest angle set further down is stored
    // there too.
    double& labAngle = p == 0 ? s.fragmentLabAngle : s.residueLabAngle;
    const int widthCell = p == 0 ? mc::kLabWidthC : mc::kLabWidthD;
    const int solidCell = p == 0 ? mc::kLabSolidAngleC : mc::kLabSolidAngleD;

    // These values remain when the function returns early, before the CM edges are known.
    d.cmHalfWidth = kSmallestHalfWidth;
    d.cmSolidAngle = 0.0;
    // A distance of 0 or less gives no angle at all. Marking the detector as in the beam makes
    // Calculate show "Error!" for its rate.
    if (R <= 0.0) {
        d.labHalfWidth = kSmallestHalfWidth;
        set(widthCell, kError);
        set(solidCell, kError);
        d.inBeam = true;
    } else {
        // A width of 2 cm at 50 cm gives atan(1 / 50) = 1.146 degrees on either side of the
        // centre.
        d.labHalfWidth = std::atan(w / 2.0 / R) * kDegPerRad;
        if (std::fabs(labAngle) < kSmallestLabAngle)
            labAngle = kSmallestLabAngle;
        // Near 180 degrees the sine vanishes and the azimuthal half width tends to 90 degrees.
        d.azimuthHalfWidth = std::atan((h / 2.0 / R) / std::sin(labAngle * kRadPerDeg));
        // The polar half width is kept in degrees and the azimuthal one in radians, so just the
        // first is converted here.
        d.labSolidAngle = SolidAngleBand(labAngle * kRadPerDeg, d.labHalfWidth * kRadPerDeg,
                                         d.azimuthHalfWidth);
        set(widthCell, StringPrintf("%.3f", 2.0 * d.labHalfWidth));
        set(solidCell, StringPrintf("%.3g", d.labSolidAngle));
        // The detector touches the beam once its inner edge reaches 0: with a half width of 1.146
        // degrees, a centre at 1 degree does.
        d.inBeam = labAngle - d.labHalfWidth <= 0.0;
    }

    const double maximum = m_maxAngle[p];
    const double lo = std::min(labAngle - d.labHalfWidth, kMaximumShare * maximum);
    // The conversion to the CM frame has no answer beyond the maximum lab angle. With a maximum of
    // 30 degrees, a detector at 29.9 with a half width of 1 has its outer edge cut from 30.9 to
    // 29.97.
    const double hi = std::min(labAngle + d.labHalfWidth, kMaximumShare * maximum);
    if (m_beyondMaximum || m_stopped)
        return;
    const int inputMode = p == 0 ? 2 : 3;
    // If this detector's lab angle was typed, the user's search direction applies. Otherwise the
    // CM angle is already solved, and its side of the angle of maximum deflection tells which
    // branch the edges lie on.
    const int direction = s.setupMode == inputMode ? s.searchDirection
                          : m_maxAngleCm[p] > s.fragmentCmAngle ? 0
                                                                : 1;
    d.cmEdge1 = k.CmAngleFromLab(lo, p, direction);
    d.cmEdge2 = k.CmAngleFromLab(hi, p, direction);
    // The floor keeps the band from having no width when both edges were cut to the same angle.
    d.cmHalfWidth = std::max(std::fabs(d.cmEdge1 - d.cmEdge2) / 2.0, kSmallestHalfWidth);
    d.cmCentre = (d.cmEdge1 + d.cmEdge2) / 2.0;
    d.cmSolidAngle = SolidAngleBand(d.cmCentre * kRadPerDeg, d.cmHalfWidth * kRadPerDeg,
                                    d.azimuthHalfWidth);
    // An edge that comes out below 0 is taken at 0 for the energy, while cmEdge1 and cmEdge2 keep
    // their values for the rate.
    d.edgeEnergy1 = k.EnergyAtCmAngle(std::max(d.cmEdge1, 0.0), p);
    d.edgeEnergy2 = k.EnergyAtCmAngle(std::max(d.cmEdge2, 0.0), p);
    d.energyHalfWidth = std::max(std::fabs(d.edgeEnergy1 - d.edgeEnergy2) / 2.0, kSmallestHalfWidth);
    d.energyMean = (d.edgeEnergy1 + d.edgeEnergy2) / 2.0;
}

} // namespace zefo
