#include "beamline/line_reversal.h"

#include "base/file_support.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "options/Options.h"

#include <cmath>
#include <vector>

namespace zefo {

namespace {

constexpr double kReferenceDipoleLimit = 0.001;   // angle and first-order elements of a reference dipole
constexpr double kFullTurn_deg = 360.0;
constexpr double kHalfTurn_deg = 180.0;

void negateThickness(Compound& material) { material.SetThicknessInCurrentUnit(-material.GetThickness()); }

// A dipole that neither bends nor disperses: what a reversal inserts to carry the line's rigidity.
bool isReferenceDipole(BLOCK_D& dipole)
{
    const OPTICAL_MATRIX& R = dipole.OwnMatrix();
    const double elements[] = {dipole.GetAngle(), R(kCoordX, kCoordA), R(kCoordY, kCoordB), R(kCoordX, kCoordD),
                               R(kCoordY, kCoordD), R(kCoordA, kCoordD), R(kCoordB, kCoordD)};
    for (double e : elements)
        if (std::fabs(e) >= kReferenceDipoleLimit)
            return false;
    return true;
}

void deleteFrom(BLOCK* block)
{
    while (block) {
        BLOCK* next = block->GetNext();
        delete block;   // a block unlinks itself
        block = next;
    }
}

// The two ends of the part a reversal turns around, as they will be once the line is cut at its first
// Faraday cup: the block after the stripper and the last optical block before the cup. Both stay null
// when either is missing (or the line has no setting fragment): then nothing is turned around.
struct ReversedPart {
    BLOCK* first = nullptr;
    BLOCK_Optic* last = nullptr;
};

ReversedPart reversedPart(const BeamLine& line)
{
    BLOCK* stripper = line.StripperAsBlock();
    BLOCK* cup = line.FirstFaradayCup();
    BLOCK* first = stripper ? stripper->GetNext() : nullptr;
    if (!first || first == cup || !line.SettingFragment())
        return {};
    BLOCK* end = cup ? cup->GetPrevious() : line.tail();
    if (end && !end->IsEnabled())
        end = PreviousEnabledBlock(end);
    auto* last = dynamic_cast<BLOCK_Optic*>(PreviousOpticBlock(end));
    if (!last)
        return {};
    return {first, last};
}

} // namespace

bool ConfigurationReverses(const BeamLine& line) { return reversedPart(line).last != nullptr; }

bool ReverseBlock(BLOCK& block, int mode)
{
    if (mode == 0)
        block.Plane(0).Slit().Mirror();
    switch (block.GetKind()) {
    case blockkind::kWedge: {
        auto& wedge = static_cast<BLOCK_Wedge&>(block);
        wedge.SetOrientation(wedge.GetOrientation() >= 1 ? 0 : (mode == 0 ? 1 : 2));
        negateThickness(wedge.Material());
        return true;
    }
    case blockkind::kMaterial:
        negateThickness(static_cast<BLOCK_Compound&>(block).Material());
        return true;
    case blockkind::kDipole: {
        if (mode == 1)
            return false;
        auto& dipole = static_cast<BLOCK_D&>(block);
        dipole.SetAngle(-dipole.GetAngle());
        const s_pole_face entrance = dipole.EntranceFace();
        dipole.EntranceFace() = dipole.ExitFace();
        dipole.ExitFace() = entrance;
        if (!dipole.IsElement())
            return false;   // a given matrix stays as it was given
        dipole.CalculateMatrix(dipole.GetCalculate2Order());
        return true;
    }
    case blockkind::kDrift: {
        auto& drift = static_cast<BLOCK_Drift&>(block);
        if (mode == 0) {
            const int content = drift.MultipoleContent();
            if (drift.StoredLength() > 0.0 && content >= 0 && (content & BLOCK_Drift::kSextupole)) {
                drift.SetSextupoleField(-drift.GetSextupoleField());
                drift.RebuildMultipole();
                return true;
            }
            return false;
        }
        if (drift.GetDriftMode() == BLOCK_Drift::kPlainDrift) {
            // The drift's present matrix becomes the section's given one.
            const OPTICAL_MATRIX matrix = drift.OwnMatrix();
            drift.SetKind(BLOCK_Drift::kBeamLine);
            drift.OwnMatrix() = matrix;
            return true;
        }
        if (drift.GetDriftMode() == BLOCK_Drift::kBeamLine) {
            OPTICAL_MATRIX& R = drift.OwnMatrix();
            R(kCoordX, kCoordA) = -R(kCoordX, kCoordA);
            R(kCoordY, kCoordB) = -R(kCoordY, kCoordB);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

LineReversal ReverseConfiguration(BeamLine& line, const Options& options, int mode)
{
    LineReversal outcome;
    const ReversedPart part = reversedPart(line);   // both ends lie before the cup and stay
    if (BLOCK* cup = line.FirstFaradayCup())
        deleteFrom(cup);
    if (!part.last)
        return outcome;
    BLOCK* stripper = line.StripperAsBlock();
    BLOCK* first = part.first;
    BLOCK_Optic* last = part.last;
    Creglage* setting = line.SettingFragment();

    // The ion that leaves the old line: the setting fragment at the last optical block.
    outcome.brho_Tm = last->GetRigidity();
    last->GiveBlockChargeState(*setting);
    outcome.Q = setting->GetQ();
    outcome.energy_MeVu = EnergyFromBrho(
        outcome.brho_Tm, setting->IonMass(line.CalculationNuclearData(), options.option,
                                          outcome.Q), outcome.Q);

    // Reverse the order from first to last, pair by pair from both ends inwards. A block left alone in the
    // middle keeps its place but is mirrored like the others.
    BLOCK* a = first;
    BLOCK* b = last;
    while (a && b && a != b) {
        line.SwapBlocks(a, b);
        ReverseBlock(*a, mode);
        ReverseBlock(*b, mode);
        if (a->GetPrevious() == b)
            break;   // they were neighbours: nothing lies between them
        BLOCK* nextA = b->GetNext();
        BLOCK* nextB = a->GetPrevious();
        if (nextA == nextB) {
            ReverseBlock(*nextA, mode);
            break;
        }
        a = nextA;
        b = nextB;
    }

    std::vector<BLOCK*> references;
    for (BLOCK* block = stripper->GetNext(); block; block = block->GetNext())
        if (block->GetKind() == blockkind::kDipole && isReferenceDipole(static_cast<BLOCK_D&>(*block)))
            references.push_back(block);
    for (BLOCK* block : references)
        delete block;

    auto* tuning = static_cast<BLOCK_D*>(CreateBlock(line, blockkind::kDipole, "tuning", stripper));
    tuning->SetRadius(1.0);
    tuning->SetLength(1e-5, false);
    tuning->SetAngle(1e-5);
    tuning->SetSecondOrder(false);
    tuning->SetMatrixMode(1);
    tuning->CalculateMatrix(1);
    for (int plane = 0; plane < 2; ++plane) {
        tuning->Plane(plane).Slit().SetUsed(false);
        tuning->Plane(plane).Slit().SetShown(false);
    }
    tuning->SetChargeState(setting->GetZ() - outcome.Q);
    tuning->SetRigidity(outcome.brho_Tm);

    outcome.schemeAngle_deg = std::fmod(options.scheme.angle + kHalfTurn_deg, kFullTurn_deg);
    outcome.mechanism = 0;
    if (BLOCK_Cible* target = line.TargetBlock())
        target->Material().SetThicknessInCurrentUnit(0.0);
    if (LineSetup* setup = line.Setup(); setup && setup->projectile) {
        setup->projectile->AssignNucleus(*setting);
        setup->projectile->SetEnergy(outcome.energy_MeVu);
    }
    outcome.reversed = true;
    return outcome;
}

std::string ReversedDocumentName(const std::string& documentName, int mode)
{
    std::string name = documentName;
    RemoveExtension(name);
    for (const char* earlier : {"_Zreverse", "_Creverse"})
        if (name.ends_with(earlier))
            name.resize(name.size() - std::char_traits<char>::length(earlier));
    return name + (mode == 1 ? "_Creverse.zpp" : "_Zreverse.zpp");
}

} // namespace zefo
