/*
 * Keeps a solenoid's matrix in step with the ion and searches for the field that makes a chosen
 * beam quantity smallest. SolenoidTransferMatrixOrder leaves its result in the shared member
 * matrix, which is then copied either to the block's own matrix or, for tuning, to m_system. The
 * input beams must be filled before TuneToMomentum, which does not fill them. It then sets one
 * trial field after another in BfieldMax, carries the beams through TransportToReference and reads
 * TuningQuantity.
 */
#include "beamline/BLOCK_Sol.h"
#include "base/missing_value.h"

#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_optics.h"
#include "beamline/line_sweeps.h"
#include "beamline/solenoid_matrix.h"
#include "beamline/solenoid_field_region.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "beamline/LineSetup.h"
#include "beamline/s_physline_request.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zefo {

namespace {
// Only a starting value: GetLength replaces it with CoilLength over the total length.
constexpr double kLengthCoefficient = 0.6;
constexpr double kShortestLength_m = 1e-5;
constexpr double kTemporaryIntensity = 1000.0;

// The tuning's field grid: 1025 fields from 0.1 B to 10 B in equal ratios, B itself in the middle.
constexpr int kGridPoints = 1025;
// (1025 - 1) / 2 = 512, and 0.1 B * 100^(512/1024) = B, so the three grid constants must change
// together.
constexpr int kGridCentre = 512;
constexpr double kGridLowFactor = 0.1;
constexpr double kGridSpan = 100.0;          // highest / lowest field
constexpr double kLowestTuningField_T = 0.1;
constexpr int kRefinedPoints = 16;           // bins of the refined minimum search

constexpr double kLowestEnergy_MeVu = 0.1;
constexpr double kSmallestMomentum_MeVc = 0.01;
constexpr double kPercent = 100.0;

// The output beams keep the radius sqrt(x^2 + y^2) and the radial angle sqrt(a^2 + b^2) in l and d.
void fillRadialElements(BEAM& beam)
{
    // Overwrites whatever the transport left in l and d, so it has to run after the matrix
    // products.
    const double radius = beam.RadiusXY();
    const double angle = beam.AngleAB();
    beam(kCoordL, 0) = radius;
    beam(kCoordD, 0) = angle;
}

// Mean and width of a distribution when it exists.
void takeMoments(distribution* d, double& mean, double& sigma)
{
    // A missing distribution leaves both values as the caller had them, so callers need a sensible
    // value in place beforehand.
    if (!d)
        return;
    mean = d->Mean();
    sigma = d->Sigma();
}
} // namespace

BLOCK_Sol::BLOCK_Sol(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kSolenoid, name, insertAfter, line), ClassCalculateForBlock(this)
{
    // Qualified because SetMatrixMode is overridden here with an empty body; the element mode can
    // be set only through the base class.
    BLOCK_Optic::SetMatrixMode(1);
    for (int plane = 0; plane < 2; ++plane) {
        s_slit_one& slit = Plane(plane).Slit();
        slit.SetUsed(false);
        slit.SetShown(false);
        Plane(plane).SetAngularAcceptanceUsed(false);
    }
    SetLengthCoefficient(kLengthCoefficient);
    StoreLength(GetTotalLength());
}

BLOCK_Sol::~BLOCK_Sol() = default;

double BLOCK_Sol::GetLength(bool includeDisabled) const
{
    // The floor of 1e-5 m below keeps the division finite for a solenoid without length. The
    // coefficient is also updated when the block is disabled and 0 is returned.
    const double L = GetTotalLength();
    // The drawing coefficient follows the geometry whenever the length is asked; the block itself is never
    // const (blocks live in the line), only this query is.
    const_cast<BLOCK_Sol*>(this)->SetLengthCoefficient(CoilLength / std::max(L, kShortestLength_m));
    return IsEnabled() || includeDisabled ? L : 0.0;
}

void BLOCK_Sol::SetLength(double, bool) { StoreLength(GetTotalLength()); }

bool BLOCK_Sol::RecalculateMatrix(bool remote)
{
    if (remote && !IsAutoRecalculated())
        return false;
    UpdateMatrix(nullptr);
    return true;
}

double BLOCK_Sol::GetRigidity()
{
    const double p = SettingFragmentMomentum();
    const Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return 0.0;
    return BrhoFromMomentum(p, ChargeStateFor(*fragment));
}

void BLOCK_Sol::UpdateMatrix(const Cproj* particle)
{
    // A given particle brings its own charge and energy, so neither the block's charge state nor
    // the previous block is consulted.
    if (particle) {
        SolenoidTransferMatrixOrder(*this, ionMass(*particle, particle->GetQ()), particle->GetQ(),
                                    particle->GetEnergy(), m_polarity, GetEdgeCorrection(), nullptr, -1.0, true);
        OwnMatrix() = matrix;
        return;
    }
    const Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return;
    BLOCK* previous = PreviousEnabledBlock(this);
    // With no enabled block in front there is nothing to take the energy from, and 0 is used.
    const double energy = previous ? EnergyAfterBlock(*previous, *fragment, -1.0) : 0.0;
    // The intensity is a filler: only the mass, charge and energy of this temporary ion reach the
    // matrix calculation.
    const Cproj ion(fragment->GetZ(), fragment->GetN(), ChargeStateFor(*fragment), energy,
                    kTemporaryIntensity, Cproj::kEnA);
    SolenoidTransferMatrixOrder(*this, ionMass(ion, ion.GetQ()), ion.GetQ(), ion.GetEnergy(), m_polarity,
                                GetEdgeCorrection(), nullptr, -1.0, true);
    OwnMatrix() = matrix;
}

void BLOCK_Sol::UpdateMatrixFor(Creglage& particle, double energy)
{
    // Must come first, because the mass and charge passed below are read from the particle's Q.
    GiveBlockChargeState(particle);
    SolenoidTransferMatrixOrder(*this, ionMass(particle, particle.GetQ()), particle.GetQ(), energy, m_polarity,
                                GetEdgeCorrection(), nullptr, -1.0, true);
    OwnMatrix() = matrix;
}

void BLOCK_Sol::TransportToReference(Creglage& particle, double energy, bool recompute, BLOCK* reference)
{
    BLOCK* previous = PreviousEnabledBlock(this);
    // Without the flag or an enabled block in front, initial stays null and the system matrix
    // begins at the solenoid's entrance.
    const MATRIX* initial = GetStartFromLine() && previous ? CumulativeMatrixBefore(previous) : nullptr;
    GiveBlockChargeState(particle);
    SolenoidTransferMatrixOrder(*this, ionMass(particle, particle.GetQ()), particle.GetQ(), energy, m_polarity,
                                GetEdgeCorrection(), initial, -1.0, recompute);
    // The result goes to m_system and not to the own matrix, so trial fields do not disturb the
    // matrix the line uses.
    m_system = matrix;

    // The reference must lie behind the solenoid. For one in front, the loop would never meet it
    // and would multiply in every optic block to the end of the line.
    if (reference && reference != this && Line().LaterOfTwoBlocks(this, reference) == reference) {
        OPTICAL_MATRIX own;
        for (BLOCK* b = NextEnabledBlock(this); b; b = NextEnabledBlock(b)) {
            if (b->IsOptic()) {
                // Works on a copy, so the unit conversion does not change the other block's
                // matrix.
                own = static_cast<BLOCK_Optic*>(b)->OwnMatrix();
                MATRIX::ConvertUnits(own, kUnitsMillimetre, kFirstOrderKind);
                // The later block's matrix stands on the left, so the product acts on a beam
                // vector in the order in which the beam passes the blocks.
                MATRIX::MultiplyInto(m_system, own, m_system);
            }
            // Tested after the multiplication, so the reference block's own matrix is included; a
            // reference that is not optic simply ends the walk.
            if (b == reference)
                break;
        }
    }

    // Sigmas go through MultiplyBeam and centroids through the plain matrix product, which keeps
    // their signs; the two calls are not interchangeable.
    MATRIX::MultiplyBeam(m_outputSigmas, m_system, m_inputSigmas);
    MATRIX::MultiplyInto(m_outputCentroids, m_system, m_inputCentroids);
    fillRadialElements(m_outputSigmas);
    fillRadialElements(m_outputCentroids);
}

double BLOCK_Sol::TuningQuantity() const
{
    int region = 0, offset = 0;
    SolenoidFieldRegion(region, offset, *this);
    // Region 0 picks an output sigma, region 1 an output centroid, and any other an element of the
    // upper-left 4x4 block, counted by rows: offset 6 reads row 1, column 2. The absolute value
    // makes the search look for the value nearest to zero, not the most negative one.
    switch (region) {
    case 0: return std::fabs(m_outputSigmas(std::clamp(offset, 0, int{kCoordD}), 0));
    case 1: return std::fabs(m_outputCentroids(std::clamp(offset, 0, int{kCoordD}), 0));
    default: {
        const int element = std::clamp(offset, 0, 15);
        return std::fabs(m_system(element / 4, element % 4));
    }
    }
}

void BLOCK_Sol::TuneToMomentum(double p)
{
    Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return;
    // The energy is fixed by p once; the trials below change only the field.
    const double energy =
        EnergyPerNucleonFromMomentum(Line().CalculationOptions(), Line().CalculationNuclearData(), *fragment, p, 0.0);
    BLOCK* reference = FindReferenceBlock();

    // The derived geometry must be valid for the trial matrices, which do not recompute it; the field as
    // it stands is the centre of the grid.
    BfieldMax = std::max(BfieldMax, kLowestTuningField_T);
    // The input mode stays at 0 during the whole search and is given back only after the last
    // ComputeField.
    const int keptState = state;
    state = 0;
    ComputeField();
    const double centre = BfieldMax;
    const double low = kGridLowFactor * centre;
    // 100^(1/1024) is about 1.0045, so neighbouring fields differ by about 0.45 percent. From a
    // centre of 1 T the grid runs from 0.1 T to 10 T, and index 513 is about 1.0045 T.
    const double ratio = std::pow(kGridSpan, 1.0 / (kGridPoints - 1));
    auto fieldAt = [&](double index) { return low * std::pow(ratio, index); };

    std::array<double, kGridPoints> value;
    // NaN marks a grid point not yet computed, so the refinement can reuse values from the walk
    // without another transport.
    value.fill(std::numeric_limits<double>::quiet_NaN());
    auto evaluate = [&](int i) {
        if (std::isnan(value[static_cast<std::size_t>(i)])) {
            // Each new trial leaves its field in BfieldMax, so the final field has to be set
            // explicitly after the search.
            BfieldMax = fieldAt(i);
            TransportToReference(*fragment, energy, false, reference);
            value[static_cast<std::size_t>(i)] = TuningQuantity();
        }
        return value[static_cast<std::size_t>(i)];
    };

    // Walk up and down from the centre in turn; a direction goes on while it keeps improving on its own
    // best. The walk ends when a direction that had improved stops, at an end of the grid, or when neither
    // direction improves.
    struct Direction {
        int step;
        int next;
        int best;
        double bestValue;
        bool active = true;
        bool improved = false;
    };
    const double start = evaluate(kGridCentre);
    std::array<Direction, 2> directions{{{+1, kGridCentre + 1, kGridCentre, start},
                                         {-1, kGridCentre - 1, kGridCentre, start}}};
    bool searching = true;
    while (searching) {
        for (Direction& d : directions) {
            if (!d.active)
                continue;
            // Reaching an end of the grid stops the whole walk, even if the other direction is
            // still improving.
            if (d.next < 0 || d.next >= kGridPoints) {
                searching = false;
                break;
            }
            const double q = evaluate(d.next);
            // The comparison is strict, so an equal value or a NaN stops the direction. Example:
            // from 5 at the centre, down gives 6 and drops out at once; up gives 4, 3, then 3.5,
            // which ends the walk with index 514 as the best.
            if (q < d.bestValue) {
                d.bestValue = q;
                d.best = d.next;
                d.improved = true;
                d.next += d.step;
            } else {
                d.active = false;
                if (d.improved) {
                    searching = false;
                    break;
                }
            }
        }
        if (!directions[0].active && !directions[1].active)
            searching = false;
    }
    // A tie goes to the upward direction; if neither improved, both still hold the centre.
    const Direction& better = directions[0].bestValue <= directions[1].bestValue ? directions[0] : directions[1];
    const int J = better.best;

    // The minimum refined between the neighbours of the best point, on the grid index (log of the field).
    const int first = std::max(J - 1, 0);
    const int last = std::min(J + 1, kGridPoints - 1);
    // For J = 512 this holds the three values at 511, 512 and 513.
    distribution scanned(first, last, last - first);
    for (int i = first; i <= last; ++i)
        scanned.SetBin(i - first, evaluate(i));
    // Sixteen bins over two grid steps place the interpolated points an eighth of a step apart.
    distribution refined(first, last, kRefinedPoints);
    for (int i = 0; i <= kRefinedPoints; ++i)
        refined.SetBin(i, scanned.Interpolate(refined.GetX(i), 3, false));
    const double index = refined.ValleyCentroid(1);
    // The index may be fractional, which fieldAt accepts. The clamp keeps the result between the
    // scanned neighbours, and a centroid that is not finite falls back to the best grid point.
    BfieldMax = std::isfinite(index) ? fieldAt(std::clamp(index, double(first), double(last))) : fieldAt(J);

    // The field is what was tuned: the current follows it, whatever the solenoid's own input mode is.
    ComputeField();
    state = keptState;
    TransportToReference(*fragment, energy, false, reference);   // the beams as tuned
    // Comes last: until the line is recalculated, the own matrix still belongs to the field before
    // the tuning.
    RecalculateBeamLine(Line());
}

bool BLOCK_Sol::PrepareInputBeams(double& energy, double& energySpread, double& momentum,
                                  double& momentumSpread)
{
    Creglage* fragment = Line().SettingFragment();
    BLOCK* previous = PreviousEnabledBlock(this);
    // False is also returned here, and then neither the arguments nor the input beams have been
    // written.
    if (!fragment || !previous)
        return false;
    const BEAM& beam = Line().Optics().beam;
    const Options& options = Line().CalculationOptions();
    const NuclearData& data = Line().CalculationNuclearData();

    // Cleared before the transport, so that a positive maximum afterwards can only come from this
    // transport and not from an earlier one.
    distribution* xAfterSlits = previous->Plane(0).PositionAfterSlits();
    if (xAfterSlits)
        xAfterSlits->Clear();
    Line().TransportFragment(*fragment);

    const bool fromDistributions = xAfterSlits && xAfterSlits->MaxValue() > 0.0;
    if (fromDistributions) {
        takeMoments(xAfterSlits, m_inputCentroids(kCoordX, 0), m_inputSigmas(kCoordX, 0));
        takeMoments(previous->Plane(1).PositionAfterSlits(), m_inputCentroids(kCoordY, 0),
                    m_inputSigmas(kCoordY, 0));
        takeMoments(previous->Plane(0).AngleDistribution(), m_inputCentroids(kCoordA, 0),
                    m_inputSigmas(kCoordA, 0));
        takeMoments(previous->Plane(1).AngleDistribution(), m_inputCentroids(kCoordB, 0),
                    m_inputSigmas(kCoordB, 0));
        // Set to zero because takeMoments leaves them untouched when there is no momentum
        // distribution.
        momentum = 0.0;
        momentumSpread = 0.0;
        takeMoments(MomentumDistribution(1), momentum, momentumSpread);
        energy = EnergyPerNucleonFromMomentum(options, data, *fragment, momentum, 0.0);
        // The spread is the energy at one sigma above the mean momentum minus the energy at the
        // mean.
        energySpread =
            EnergyPerNucleonFromMomentum(options, data, *fragment, momentum + momentumSpread, 0.0) - energy;
    } else {
        s_physline_request request;
        ClearPhysLineRequest(request);
        request.fragment = fragment;
        request.E = request.dE = -1.0;
        request.rfPeriods = 1;
        request.xDetector = request.yDetector = request.energyBlock = previous;
        // Filled with the missing mark beforehand, so that results the calculation does not form
        // can be told apart from real ones, including zeros.
        request.energy = request.energySpread = kMissingValue;
        request.xMean = request.xWidth = request.yMean = request.yWidth = kMissingValue;
        Line().CalculatePhysLine(request);
        // What the line calculation does not form: the central energy behind the previous block without
        // spread, the beam centred, with the line's beam carried to the solenoid as its size.
        const auto given = [](double v) { return v != kMissingValue; };
        energy = given(request.energy) ? request.energy : EnergyAfterBlock(*previous, *fragment, -1.0);
        energySpread = given(request.energySpread) ? request.energySpread : 0.0;
        m_inputCentroids(kCoordX, 0) = given(request.xMean) ? request.xMean : 0.0;
        m_inputSigmas(kCoordX, 0) =
            given(request.xWidth) ? request.xWidth : BeamElementBeforeBlock(Line(), this, kCoordX);
        m_inputCentroids(kCoordY, 0) = given(request.yMean) ? request.yMean : 0.0;
        m_inputSigmas(kCoordY, 0) =
            given(request.yWidth) ? request.yWidth : BeamElementBeforeBlock(Line(), this, kCoordY);
        m_inputCentroids(kCoordA, 0) = m_inputCentroids(kCoordB, 0) = 0.0;
        m_inputSigmas(kCoordA, 0) = beam(kCoordA, 0);
        m_inputSigmas(kCoordB, 0) = beam(kCoordB, 0);
        momentum = MomentumFromEnergyPerNucleon(options, data, *fragment, energy, 0.0);
        momentumSpread =
            MomentumFromEnergyPerNucleon(options, data, *fragment, energy + energySpread, 0.0) - momentum;
    }

    // The floors keep energy and divisor above zero. The spread turns into percent only here,
    // after both branches have formed it in MeV/c: 5 at a momentum of 1000 gives 0.5.
    energy = std::max(energy, kLowestEnergy_MeVu);
    momentumSpread = momentumSpread / std::max(momentum, kSmallestMomentum_MeVc) * kPercent;
    m_inputSigmas(kCoordL, 0) = beam(kCoordL, 0);
    m_inputSigmas(kCoordD, 0) = momentumSpread;
    m_inputCentroids(kCoordL, 0) = 0.0;
    m_inputCentroids(kCoordD, 0) = 0.0;
    return fromDistributions;
}

} // namespace zefo
