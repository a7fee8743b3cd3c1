// Block steps that re-express the fragment rather than add physics: the beam rotation and the optical-axis
// shift, and the re-alignment that rebuilds a block's momentum distribution from the coordinate set
// (removing, behind a layer, the part of the fragment that stopped in it).
#include "transport/block_steps.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BeamLine.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_walkers.h"
#include "nucdata/distrFour.h"
#include "nucdata/distribution_conversions.h"
#include "numerics/MATRIX.h"
#include "options/Options.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Grid points at or below zero energy are lifted to this value, and each further one by one step
// more: 1e-6, 1.1e-6, 1.2e-6. They stay positive and distinct, so no two share a grid position.
constexpr double kFirstRaisedEnergy = 1e-6;   // MeV/u
constexpr double kRaisedEnergyStep = 1e-7;    // MeV/u
// Lower end of the narrow range, ending at 0, given to the energy distribution when nothing of the
// fragment is left above zero energy.
constexpr double kStoppedRangeLow = -1e-4;    // MeV/u

// The block takes the previous block's momentum distributions and widths; each plane gets the previous
// block's (or with swap the other plane's) cut distribution as its result and cut, and its angle, image
// values and width pair.
void copyFromPrevious(BLOCK& block, BLOCK& previous, bool swap)
{
    // The block starts from what left the previous one, so the previous block's outgoing
    // distribution and cut positions must be final before this runs. Incoming and outgoing
    // momentum start equal because neither a rotation nor a shift changes the momentum.
    block.MomentumDistribution(BLOCK::kIncomingMomentum)
        ->Assign(*previous.MomentumDistribution(BLOCK::kOutgoingMomentum));
    block.MomentumDistribution(BLOCK::kOutgoingMomentum)->Assign(*block.MomentumDistribution(BLOCK::kIncomingMomentum));
    block.MomentumSpread() = previous.MomentumSpread();
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Component& to = block.Plane(plane);
        BLOCK_Component& from = previous.Plane(swap ? 1 - plane : plane);
        to.PositionBeforeSlits()->Assign(*from.PositionAfterSlits());
        to.PositionAfterSlits()->Assign(*from.PositionAfterSlits());
        to.AngleDistribution()->Assign(*from.AngleDistribution());
        to.SetPositionSigma(from.GetPositionSigma());
        to.SetSecondImage(from.GetSecondImage());
        to.DispersionExtent() = from.DispersionExtent();
    }
}

void swapSpectra(distrFour& set, int a, int b, distribution2& temporary)
{
    temporary.Assign(set.Spectrum(a));
    set.Spectrum(a).Assign(set.Spectrum(b));
    set.Spectrum(b).Assign(temporary);
    // Each slot gets its own coordinate name again after the exchange, so the label belongs to the
    // slot and not to the values moved into it.
    set.Spectrum(a).SetUnit(distrFour::CoordinateName(a));
    set.Spectrum(b).SetUnit(distrFour::CoordinateName(b));
}

// Maps each value v to v * factor + value: (0, -1) mirrors a coordinate and (dx, 1) shifts it, so
// dx = -2 turns 5 into 3. The last bin index is included, and the statistics are reset because the
// bins changed under them.
void addToValues(distribution2& spectrum, double value, double factor)
{
    for (int j = 0; j <= spectrum.GetNumberOfBins(); ++j)
        spectrum.SetBin(j, spectrum.GetBin(j) * factor + value);
    spectrum.ResetStatistics();
}

// Share above 0 of a two-sided Gaussian of mean e, left sigma h and right sigma u cut at -3h and +3u.
double shareAboveZero(double e, double h, double u, distribution& work)
{
    work.SetAsymmetricGauss(-3.0 * h, 3.0 * u, e, h, u, false);
    return work.FractionBetween(0.0, e + 3.0 * u, false, false);
}

} // namespace

// Handles quarter and half turns by exchanging the planes, changing signs, or both. At any other
// angle neither happens and the block passes on the previous block's distributions. Without an
// enabled previous block or a target nothing is changed.
void TransportRotate(BLOCK& block, BlockStepContext& context)
{
    BLOCK* previous = PreviousEnabledBlock(&block);
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (!previous || !target || block.GetKind() != blockkind::kRotate)
        return;
    const double angle = static_cast<BLOCK_Rotate&>(block).GetAngle();
    const bool swap = std::fabs(angle) == 90.0;
    // A turn by -180 degrees is the same turn as by 180.
    const bool mirror[2] = {angle == -90.0 || std::fabs(angle) == 180.0, angle == 90.0 || std::fabs(angle) == 180.0};
    // Copying comes first: the mirroring below then works on this block's own records and leaves
    // the previous block's as they were.
    copyFromPrevious(block, *previous, swap);
    distrFour& set = target->DistributionSet(0);
    set.SetAxis(distrFour::kMomentum, true);
    if (swap) {
        const int pairs[4][2] = {{distrFour::kX, distrFour::kY},
                                 {distrFour::kAngleX, distrFour::kAngleY},
                                 {distrFour::kXUp, distrFour::kYUp},
                                 {distrFour::kXDown, distrFour::kYDown}};
        for (const auto& pair : pairs)
            swapSpectra(set, pair[0], pair[1], context.work.centroids);
    }
    // Mirroring follows the exchange, so the plane index means the new plane. At +90 the new x is
    // the old y and the new y is minus the old x, hence only plane 1 is mirrored; at -90 only
    // plane 0; at 180 both.
    for (int plane = 0; plane < 2; ++plane) {
        if (!mirror[plane])
            continue;
        BLOCK_Component& record = block.Plane(plane);
        for (distribution* d : {record.PositionBeforeSlits(), record.PositionAfterSlits(), record.AngleDistribution()})
            d->ScaleX(-1.0, true);
        BLOCK_Cible_Component& initial = target->PlaneRecord(plane);
        initial.distributions[BLOCK_Cible_Component::kPosition]->ScaleX(-1.0, true);
        initial.distributions[BLOCK_Cible_Component::kGateA]->ScaleX(-1.0, true);
        const int coordinates[4] = {plane == 0 ? distrFour::kX : distrFour::kY,
                                    plane == 0 ? distrFour::kAngleX : distrFour::kAngleY,
                                    plane == 0 ? distrFour::kXDown : distrFour::kYDown,
                                    plane == 0 ? distrFour::kXUp : distrFour::kYUp};
        for (int c : coordinates)
            addToValues(set.Spectrum(c), 0.0, -1.0);
    }
}

// Mode 1 turns r1 into r2; any other mode applies the inverse and writes r1 from r2. At 90 degrees
// x = 1, y = 0 becomes x = 0, y = -1, and the inverse restores it. The two vectors must be
// different objects, since x is written before the y row reads the source x. Only the two
// positions and two angles are written.
void RotateCoordinates(VECTOR& r1, VECTOR& r2, double angle, int mode)
{
    constexpr double kRadPerDegree = 0.017453292519943;
    constexpr int x = 0, a = 1, y = 2, b = 3;
    const double c = std::cos(angle * kRadPerDegree), s = std::sin(angle * kRadPerDegree);
    if (mode == 1) {
        r2(x, 0) = c * r1(x, 0) + s * r1(y, 0);
        r2(y, 0) = -s * r1(x, 0) + c * r1(y, 0);
        r2(a, 0) = c * r1(a, 0) + s * r1(b, 0);
        r2(b, 0) = -s * r1(a, 0) + c * r1(b, 0);
    } else {
        r1(x, 0) = c * r2(x, 0) - s * r2(y, 0);
        r1(y, 0) = s * r2(x, 0) + c * r2(y, 0);
        r1(a, 0) = c * r2(a, 0) - s * r2(b, 0);
        r1(b, 0) = s * r2(a, 0) + c * r2(b, 0);
    }
}

void ShiftKinematicsAngle(MatrixKinem& matrix, int plane, double dx)
{
    if (distribution* axis = matrix.AngleAxis(plane))
        axis->ShiftX(dx);
}

// Re-expresses positions and angles relative to a displaced axis. The momentum distributions are
// taken over from the previous block unchanged.
void TransportShift(BLOCK& block, Ccalc& fragment, BlockStepContext& context)
{
    BLOCK* previous = PreviousEnabledBlock(&block);
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (!previous || !target || block.GetKind() != blockkind::kShift)
        return;
    // For these mechanisms, unless the fragment is the beam nucleus, an angle offset goes into the
    // target's kinematics matrix instead of the coordinate set's angle spectrum.
    const bool kin = context.mechanism >= 2 && context.mechanism <= 7
                     && !fragment.IsBeam(context.calculation.beam());
    copyFromPrevious(block, *previous, false);
    distrFour& set = target->DistributionSet(0);
    set.SetAxis(distrFour::kMomentum, true);
    const auto& shift = static_cast<BLOCK_Shift&>(block);
    const double offsets[2][2] = {{shift.GetShiftX(), shift.GetAngleX()}, {shift.GetShiftY(), shift.GetAngleY()}};
    MatrixKinem& matrix = target->Kinematics();
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Component& record = block.Plane(plane);
        // Moving the axis by +2 lowers every coordinate by 2, so a fragment at 5 is then at 3;
        // hence the minus signs.
        const double dx = -offsets[plane][0], da = -offsets[plane][1];
        if (dx != 0.0) {
            record.PositionBeforeSlits()->ShiftX(dx);
            record.PositionAfterSlits()->ShiftX(dx);
            addToValues(set.Spectrum(plane == 0 ? distrFour::kX : distrFour::kY), dx, 1.0);
        }
        if (da != 0.0) {
            record.AngleDistribution()->ShiftX(da);
            if (kin) {
                // The beam angle and the matrix's angle axis move by the same amount in opposite
                // directions.
                if (distribution* beamAngle = matrix.BeamAngle(plane))
                    beamAngle->ShiftX(-da);
                ShiftKinematicsAngle(matrix, plane, da);
            } else {
                addToValues(set.Spectrum(plane == 0 ? distrFour::kAngleX : distrFour::kAngleY), da, 1.0);
                target->PlaneRecord(plane).distributions[BLOCK_Cible_Component::kGateA]->ShiftX(da);
            }
        }
    }
}

// Copies the coordinate set, puts the copy on an energy axis, folds its intensity with the energy
// widths and converts the result to momentum. Mode 1 rebuilds the outgoing distribution, any other
// mode the incoming one. A fragment already marked as not alive just gets an empty distribution.
void RealignOutput(BLOCK& block, Ccalc& fragment, int mode, BlockStepContext& context)
{
    distribution& T = *block.MomentumDistribution(mode == 1 ? BLOCK::kOutgoingMomentum : BLOCK::kIncomingMomentum);
    if (!context.flags.alive) {
        T.Clear();
        return;
    }
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (!target)
        return;
    BlockStepWorkspace& w = context.work;
    distrFour& set = target->DistributionSet(0);
    // The working copy is kept between calls and made anew only when the set's number of spectra
    // or bins differs.
    if (!w.setCopy || w.setCopy->Count() != set.Count() || w.setCopy->Bins() != set.Bins())
        w.setCopy = std::make_unique<distrFour>(set);
    // Work goes on in the copy; the target's set is overwritten only when part of the fragment
    // stopped in a matter block in mode 1.
    distrFour& Q = *w.setCopy;
    Q.Assign(set);
    Q.SetAxis(distrFour::kEnergy, false);
    Q.ClearReady();
    Q.SyncToAxis();

    distribution& D = w.spare[0];
    D.Assign(Q.Spectrum(distrFour::kIntensity));
    D.FoldWithVariableGauss(Q.Spectrum(distrFour::kEnergyDown).GetValues(),
                            Q.Spectrum(distrFour::kEnergyUp).GetValues(), D.High() < 0.0);
    double low = 0.0, d = 0.0;
    D.NonZeroRange(low, d);
    auto* matter = block.IsMatter() ? static_cast<BLOCK_Compound*>(&block) : nullptr;
    // The folded energies straddle zero: the part below zero has stopped. A distribution wholly
    // above zero skips both branches and is converted as it is.
    if (low < 0.0 && d > 0.0) {
        if (matter && mode == 1) {
            // Must be taken before the range is restricted below, while the stopped part still
            // counts in the total.
            matter->SetUnstoppedFactor(D.FractionBetween(0.0, d, false, false));
            distribution2& E = Q.Spectrum(distrFour::kEnergy);
            distribution2& I = Q.Spectrum(distrFour::kIntensity);
            distribution2& Ed = Q.Spectrum(distrFour::kEnergyDown);
            distribution2& Eu = Q.Spectrum(distrFour::kEnergyUp);
            int raised = 0;
            for (int i = 0; i <= E.GetNumberOfBins(); ++i) {
                const double e = E.GetGridX(i), h = std::fabs(Ed.GetBin(i)), u = std::fabs(Eu.GetBin(i));
                // A point whose lower 3 sigma tail stays at or above zero is left alone: e = 10, h
                // = 2 reaches down to 4.
                if (e - 3.0 * h >= 0.0)
                    continue;
                const double weight = e + 3.0 * u <= 0.0 ? 0.0 : shareAboveZero(e, h, u, w.spare[1]);
                if (e > 0.0) {
                    // The lower width shrinks until its 3 sigma tail ends at zero: e = 3, h = 2
                    // becomes a width of 1.
                    Ed.SetBin(i, e / 3.0);
                } else {
                    const double raisedEnergy = kFirstRaisedEnergy + kRaisedEnergyStep * raised++;
                    for (int c = 0; c < Q.Count(); ++c)
                        Q.Spectrum(c).SetX(i, raisedEnergy);
                    E.SetBin(i, raisedEnergy);
                    Ed.SetBin(i, raisedEnergy / 3.0);
                    // Keeps the upper end where it was: e = -1, u = 1 reaches up to 2, so the
                    // raised point gets a width of about 0.67.
                    Eu.SetBin(i, std::fabs(e + 3.0 * u - raisedEnergy) / 3.0);
                }
                // The intensity keeps only the share above zero, worked out from the widths before
                // they were changed.
                I.SetBin(i, I.GetBin(i) * weight);
            }
            // The grid and bins were edited point by point, so ranges and statistics are refreshed
            // before the set is synchronised to its axis again.
            for (int c = 0; c < Q.Count(); ++c) {
                Q.Spectrum(c).SyncRange();
                Q.Spectrum(c).ResetStatistics();
            }
            Q.ClearReady();
            Q.SyncToAxis();
            // Momenta are derived from the corrected energies before the axis changes, so the set
            // written back is on the momentum axis and holds only the surviving part.
            Q.MomentumFromEnergy(context.options, context.nuclear, true);
            Q.SetAxis(distrFour::kMomentum, true);
            set.Assign(Q);
        }
        D.RestrictRange(0.0, d, 3, false);
    } else if (!(d > 0.0)) {
        // Nothing lies above zero energy, so the fragment ends here; a later call with the same
        // flags clears its distribution. The negated test also catches a NaN.
        context.flags.alive = false;
        D.SetRange(kStoppedRangeLow, 0.0);
        Q.Spectrum(distrFour::kEnergy).SetRange(kStoppedRangeLow, 0.0);
        if (matter)
            matter->SetUnstoppedFactor(0.0);
    }
    BuildMomentumDistributionFromEnergy(context.options, context.nuclear, fragment, D, T, false);
    // The peak is scaled, so the height does not show how much was lost; in mode 1 a matter block
    // holds that share in its unstopped factor.
    T.NormalizeToMax(false);
}

} // namespace zefo
