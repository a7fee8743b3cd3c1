#include "beamline/line_sweeps.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"

#include <algorithm>

namespace zefo {

namespace {

BLOCK_Drift* asDrift(BLOCK* block)
{
    return block && block->GetKind() == blockkind::kDrift ? static_cast<BLOCK_Drift*>(block) : nullptr;
}

// The first block behind the stripper (behind the head when the line has no stripper), enabled or not.
BLOCK* firstBehindStripper(const BeamLine& line)
{
    const BLOCK* stripper = line.StripperAsBlock();
    if (!stripper)
        stripper = line.head();
    return stripper ? stripper->GetNext() : nullptr;
}

BLOCK_Optic* opticStrictlyBefore(BLOCK* block)
{
    return AsOptic(PreviousOpticBlock(PreviousEnabledBlock(block)));
}

} // namespace

int RecalculateBeamLine(BeamLine& line)
{
    LineOptics& optics = line.Optics();
    ++optics.recalculations;
    UpdateFrameRotations(line);
    const Creglage* fragment = line.SettingFragment();
    BLOCK_Optic* last = nullptr;
    int count = 0;
    for (BLOCK* b = NextEnabledBlock(line.head()); b && !b->IsFaradayCup(); b = NextEnabledBlock(b)) {
        BLOCK_Optic* optic = AsOptic(b);
        if (!optic)
            continue;
        optic->ConvertUnits(kUnitsMillimetre);
        // A gas-filled separator follows the setting fragment's mean charge in its gas.
        if (b->GetKind() == blockkind::kGasFS && fragment) {
            auto* separator = static_cast<BLOCK_GFS*>(b);
            if (separator->GetChargeMode() == 1)
                separator->UpdateMeanCharge(*fragment, true);
        }
        // Only these kinds follow the ion with their own map; the others keep what their settings made.
        if (b->GetKind() == blockkind::kSolenoid || b->GetKind() == blockkind::kDrift)
            optic->RecalculateMatrix(false);
        optic->UpdateCumulativeMatrix();
        last = optic;
        ++count;
    }
    if (last)
        optics.lineMatrix = last->CumulativeMatrix();
    optics.changed = false;
    return count;
}

void UpdateFrameRotations(BeamLine& line)
{
    double rotation = 0.0;
    for (BLOCK* b = line.head(); b; b = NextEnabledBlock(b)) {
        if (b->GetKind() == blockkind::kRotate)
            rotation += static_cast<const BLOCK_Rotate*>(b)->GetAngle();
        b->SetFrameRotation(rotation);
    }
}

void UpdateCumulativeMatricesFrom(BLOCK* block)
{
    // Every optical block, not only those with a rigidity of their own: each cumulative matrix is formed
    // from the one before it, so skipping a drift would leave the blocks behind it on a stale product.
    for (BLOCK* b = block; b; b = NextEnabledBlock(b))
        if (BLOCK_Optic* optic = AsOptic(b))
            optic->UpdateCumulativeMatrix();
}

void ConvertLineUnits(BeamLine& line, int unit)
{
    for (BLOCK* b = firstBehindStripper(line); b; b = b->GetNext())
        if (BLOCK_Optic* optic = AsOptic(b))
            optic->ConvertUnits(unit);
}

int HighestMatrixOrder(const BeamLine& line)
{
    int order = 1;
    for (BLOCK* b = firstBehindStripper(line); b; b = b->GetNext())
        if (b->IsEnabled())
            if (const BLOCK_Optic* optic = AsOptic(b))
                order = std::max(order, optic->MatrixOrder());
    return order;
}

const OPTICAL_MATRIX* CumulativeMatrixBefore(BLOCK* block)
{
    const BLOCK_Optic* optic = AsOptic(PreviousOpticBlock(block));
    return optic ? &optic->CumulativeMatrix() : nullptr;
}

OPTICAL_MATRIX& CumulativeMatrixBefore(BLOCK* block, OPTICAL_MATRIX& out)
{
    if (const OPTICAL_MATRIX* matrix = CumulativeMatrixBefore(block))
        out = *matrix;
    else
        out = OPTICAL_MATRIX();
    return out;
}

double DispersionBeforeBlock(BLOCK* block, int plane)
{
    const BLOCK_Optic* optic = opticStrictlyBefore(block);
    return optic ? optic->DispersionElement(plane != 0, true) : 0.0;
}

double BeamElementBeforeBlock(const BeamLine& line, BLOCK* block, int index)
{
    const BEAM& beam = line.Optics().beam;
    const BLOCK_Optic* optic = opticStrictlyBefore(block);
    if (!optic)
        return beam(index, 0);
    BEAM carried;
    MATRIX::MultiplyBeam(carried, optic->CumulativeMatrix(), beam);
    return carried(index, 0);
}

BLOCK* CheckDriftLengths(BeamLine& line, int& code)
{
    code = kDriftLengthsOk;
    for (BLOCK* b = NextEnabledBlock(line.head()); b; b = NextEnabledBlock(b)) {
        BLOCK_Drift* drift = asDrift(b);
        if (!drift)
            continue;
        drift->UpdateEffectiveLength();
        if (drift->GetEffectiveLength() < 0.0) {
            code = kNegativeElementLength;
            return b;
        }
        const int mode = drift->GetDriftMode();
        if (mode != BLOCK_Drift::kMultipole && mode != BLOCK_Drift::kElectrostaticQuadrupole)
            continue;
        if (drift->GetLength(false) == drift->GetEffectiveLength())
            continue;
        const BLOCK_Drift* previous = asDrift(PreviousEnabledBlock(b));
        const BLOCK_Drift* next = asDrift(NextEnabledBlock(b));
        if (!previous)
            code = kPreviousNotDrift;
        else if (!previous->IsPlainDrift())
            code = kPreviousNotPlainDrift;
        else if (!next)
            code = kNextNotDrift;
        else if (!next->IsPlainDrift())
            code = kNextNotPlainDrift;
        if (code != kDriftLengthsOk)
            return b;
    }
    return nullptr;
}

} // namespace zefo
