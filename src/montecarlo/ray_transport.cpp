// One Monte Carlo event of an isotope: the ray from its source (input-rays file, production in the target
// or stripper, or a secondary target), through every enabled block up to the last block the view needs,
// with its losses counted per block and reason in the window's counter table, and the plot values with the
// gates at the end.
#include "montecarlo/LineRayTransport.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_trajectory.h"
#include "beamline/block_walkers.h"
#include "beamline/line_sweeps.h"
#include "beamline/reaction_blocks.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/event_quantities.h"
#include "montecarlo/mc_event.h"
#include "montecarlo/mc_event_detail.h"
#include "montecarlo/ray_optics.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/BEAM.h"
#include "numerics/random_numbers.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "transport/Ccalc.h"
#include "transport/D2matrix.h"
#include "numerics/gauss_random_inline.h"
#include "nucdata/velocity_of_energy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

using namespace mcevent;

namespace {

// Loss reasons of the counters.
constexpr int kReasonAngular = 2, kReasonMap = 3, kReasonSlits = 4, kReasonReaction = 5, kReasonStopped = 6,
              kReasonCharge = 7, kReasonBounds = 8;
constexpr double kMinRectangle = 0.1;   // a rectangle side of zero width is widened to this

void arrive(MC_TransPlot& entry, const BLOCK* block)
{
    if (entry.counters && block)
        entry.counters->At(*block).Arrive();
}

int lose(MC_TransPlot& entry, const BLOCK* block, int reason, int code)
{
    if (entry.counters && block)
        entry.counters->At(*block).Lose(reason);
    return code;
}

// The loss of a passage through matter (the result of PassMaterial and the charge after it): code with
// reason 5 (reaction), 6 (stopped) or 7 (charge state); 0 when the ion passed.
int passageLoss(MC_TransPlot& entry, const BLOCK* where, double result, int code)
{
    if (result == kMatterReaction)
        return lose(entry, where, kReasonReaction, code);
    if (result < 0.0)
        return lose(entry, where, kReasonStopped, code);
    if (entry.ray.q < 0)
        return lose(entry, where, kReasonCharge, code);
    Iso(entry).energyLoss_MeV += result;
    return 0;
}

// The velocity of speed beta(E) c along the angles (rad) given by their tangents.
void aimRay(McRay& r, double a_rad, double b_rad)
{
    const double v = kinematics::Beta(r.energy_MeVu) * units::kSpeedOfLight_mns;
    const double tx = std::tan(a_rad), ty = std::tan(b_rad);
    r.vz = v / std::sqrt(1.0 + tx * tx + ty * ty);
    r.vx = r.vz * tx;
    r.vy = r.vz * ty;
}

double independentDraw(MC_TransPlot& entry, int mode, double centre, double width)
{
    RandomGenerator& gen = Gen(entry);
    switch (mode) {
    case 1: {   // Gaussian cut at one sigma
        double t = gen.twelveUniformsLessSix();
        while (std::fabs(t) > 1.0)
            t = gen.twelveUniformsLessSix();
        return centre + width * t;
    }
    case 2:
        return (2.0 * gen.uniform() - 1.0) * width + centre;
    case 3:
        return SampleBetween(Context(entry).nuclear, gen, centre - width, centre + width);
    default:
        return centre + width * gen.twelveUniformsLessSix();
    }
}

// The six beam coordinates x (mm), a (rad), y (mm), b (rad), l (m), d (MeV/c) of one ion, each independent
// or drawn with its partner inside or on the edge of an ellipse or a rectangle. A coordinate marked as
// correlated without a valid partner is drawn on its own.
void sampleBeam(MC_TransPlot& entry, const BEAM& emittance, const BEAM& offset, double p0, double out[6])
{
    RandomGenerator& gen = Gen(entry);
    const double centre[6] = {offset(kCoordX, 0), offset(kCoordA, 0) / mcray::kMrad, offset(kCoordY, 0),
                              offset(kCoordB, 0) / mcray::kMrad, 0.0, p0};
    const double width[6] = {emittance(0, 0), emittance(1, 0) / mcray::kMrad, emittance(2, 0),
                             emittance(3, 0) / mcray::kMrad, emittance(4, 0) / mcray::kMrad,
                             emittance(5, 0) * p0 * 0.01};
    bool done[6] = {};
    for (int k = 0; k < 6; ++k) {
        if (done[k])
            continue;
        const s_coordinate_option& option = emittance.CoordinateOption(k);
        const int j = option.GetPartner() - 1;
        done[k] = true;
        if (option.GetState() == s_coordinate_option::kStateIndependent || j < 0 || j > 5 || j == k || done[j]) {
            out[k] = independentDraw(entry, option.GetMode(), centre[k], width[k]);
            continue;
        }
        done[j] = true;
        const int kind = option.GetKind();
        double u = 0.0, w = 0.0;
        if (kind == 0 || kind == 2) {
            const double angle = 2.0 * std::numbers::pi * gen.uniform();
            const double radius = kind == 0 ? std::sqrt(gen.uniform()) : 1.0;
            u = radius * std::cos(angle);
            w = radius * std::sin(angle);
        } else {
            u = 2.0 * gen.uniform() - 1.0;
            w = 2.0 * gen.uniform() - 1.0;
            if (kind == 3) {   // one of the four sides, each as likely
                const int side = std::min(static_cast<int>(4.0 * gen.uniform()), 3);
                (side < 2 ? u : w) = side % 2 == 0 ? -1.0 : 1.0;
            }
        }
        const double wk = kind == 1 || kind == 3 ? std::max(width[k], 0.0) : width[k];
        const double wj = kind == 1 || kind == 3 ? std::max(width[j], 0.0) : width[j];
        out[k] = centre[k] + u * (kind == 3 && wk == 0.0 ? kMinRectangle : wk);
        out[j] = centre[j] + w * (kind == 3 && wj == 0.0 ? kMinRectangle : wj);
    }
}

// The gates at the block unless it is the last one the view needs (decided there after the plot values).
int gatesAt(MC_TransPlot& entry, BLOCK& block)
{
    McIsotope& st = Iso(entry);
    if (&block == st.lastNeeded)
        return 1;
    const int code = ApplyGatesAtBlock(entry, block, Gen(entry));
    if (code < 0)
        st.lastReached = nullptr;
    return code;
}

void recordMatter(MC_TransPlot& entry, BLOCK& block)
{
    McIsotope& st = Iso(entry);
    McBlockValues& v = block.MonteCarloValues();
    v.kinds[mckind::kEnergyLoss] = st.energyLoss_MeV;
    v.kinds[mckind::kRange] = st.range_mm;
    v.kinds[mckind::kDeposition] = st.deposition_MeVmm;
}

int fromInputRays(MC_TransPlot& entry, BeamLine& line)
{
    McIsotope& st = Iso(entry);
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    RandomGenerator& gen = Gen(entry);
    McRay& r = entry.ray;
    BLOCK* target = line.TargetBlock();
    BLOCK* stripper = line.StripperAsBlock();
    ResetBlockMarkers(line);
    st.inputRay.Reset();
    arrive(entry, target);
    arrive(entry, stripper);
    st.lastReached = stripper;
    const int code = st.reader.ReadInputRay(st.inputRay, o.MC_options_outside_cikl != 0);
    if (code < 0)
        return code;
    const s_InputRay& in = st.inputRay;
    const int q = std::clamp(in.q, 1, std::max(in.Z, 1));
    st.ion.SetZNQ(in.Z, in.N, q);
    std::fill(st.chargeStates.begin(), st.chargeStates.end(), q);
    SetRayIon(entry, st.ion, st.ion.GetBareIonMass(c.nuclear, o), q);
    const bool spread = o.MC_options_outside_sigma != 0;
    const auto draw = [&](double value, double sigma) {
        return spread ? GaussRandomInline(gen, value, sigma) : value;
    };
    r.energy_MeVu = draw(in.E, in.dE);
    const double X = draw(in.X, in.dX), Y = draw(in.Y, in.dY);
    const double Xp = draw(in.Xp, in.dXp), Yp = draw(in.Yp, in.dYp);
    r.time_ns = draw(in.t, in.dt);
    if (r.energy_MeVu <= 0.0)
        return lose(entry, target, kReasonStopped, -96);
    r.referenceEnergy_MeVu = r.energy_MeVu;
    aimRay(r, Xp / mcray::kMrad, Yp / mcray::kMrad);
    r.x_mm = X;
    r.y_mm = Y;
    r.z_m = 0.0;
    if (st.ion.GetCode() != st.referenceIonCode || q != st.referenceIonQ) {
        // Another ion than the last: the optical blocks' references are taken for it (rare: files hold a
        // few nuclei), at the ray's energy.
        st.referenceIonCode = st.ion.GetCode();
        st.referenceIonQ = q;
        st.references.clear();
        Ccalc ion(c.setup, c.options.option.Mechanism_Reaction, in.Z, in.N);
        ion.SetQ(q);
        for (BLOCK* b = stripper; b; b = b->GetNext())
            if (b->IsEnabled() && b->IsOptic())
                st.references.push_back(ReferenceOfBlock(c, *b, ion, r.energy_MeVu));
        st.references.push_back(ReferenceOfStripper(c, line, ion, r.energy_MeVu));
        ApplyReferences(st);
    }
    RecordRayAtBlock(entry, *stripper);
    return gatesAt(entry, *stripper);
}

int fromSecondaryTarget(MC_TransPlot& entry, BeamLine& line)
{
    McIsotope& st = Iso(entry);
    McRay& r = entry.ray;
    BLOCK* target = line.TargetBlock();
    if (!st.samplingMatrix)
        return lose(entry, target, kReasonStopped, -111);
    double ax = 0.0, ay = 0.0, x = 0.0, y = 0.0, E = 0.0;
    st.samplingMatrix->SampleRay(Gen(entry), ax, ay, x, y, E);
    if (E <= 0.0)
        return lose(entry, target, kReasonStopped, -10);
    SetRayIon(entry, *entry.Fragment(), st.fragmentMass_u, entry.Fragment()->GetZ());
    r.energy_MeVu = E;
    r.referenceEnergy_MeVu = E;
    aimRay(r, ax / mcray::kMrad, ay / mcray::kMrad);
    r.x_mm = x;
    r.y_mm = y;
    r.z_m = 0.0;
    BLOCK* start = NthCountedBlock(line, st.mechanism - 9);
    if (!start)
        return lose(entry, target, kReasonStopped, -111);
    st.currentBlock = start;
    st.lastReached = start;
    RecordRayAtBlock(entry, *start);
    return gatesAt(entry, *start);
}

int fromProduction(MC_TransPlot& entry, BeamLine& line)
{
    McIsotope& st = Iso(entry);
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    RandomGenerator& gen = Gen(entry);
    McRay& r = entry.ray;
    const Cproj& beam = *c.setup.projectile;
    BLOCK_Cible* targetBlock = line.TargetBlock();
    BLOCK_Stripper* stripperBlock = line.StripperBlock();
    BLOCK* target = targetBlock;
    BLOCK* stripper = line.StripperAsBlock();

    const double p0 = MomentumFromEnergyAndMass(st.beamMass_u, beam.GetEnergy(), 0.0);
    double coordinate[6];
    sampleBeam(entry, line.Optics().beam, c.setup.beamOffset, p0, coordinate);
    SetRayIon(entry, st.beamIon, st.beamMass_u, st.beamIon.GetZ());
    r.energy_MeVu = EnergyFromMomentumAndMass(st.beamMass_u, coordinate[5], 0.0);
    aimRay(r, coordinate[1], coordinate[3]);
    r.x_mm = coordinate[0];
    r.y_mm = coordinate[2];
    r.z_m = coordinate[4];
    r.referenceEnergy_MeVu = st.referenceEnergy;
    st.rfStartOffset_ns = (gen.uniform() - 0.5) * beam.GetBunchSpread();
    ResetBlockMarkers(line);
    arrive(entry, target);
    arrive(entry, stripper);
    st.lastReached = stripper;
    st.energyLoss_MeV = 0.0;

    const Compound& targetLayer = targetBlock->Material();
    const Compound& stripperLayer = stripperBlock->Material();
    const double tTarget = targetLayer.GetThicknessUnit3();
    const double tStripper = stripperLayer.GetThicknessUnit3();
    double M = tTarget, N = tStripper;
    if (o.MC_options_defect) {
        M = std::max(GaussRandomInline(gen, M, targetLayer.GetSecondThicknessMgCm2()), 0.0);
        N = std::max(GaussRandomInline(gen, N, stripperLayer.GetSecondThicknessMgCm2()), 0.0);
    }
    const Ccalc& fragment = *entry.Fragment();
    const auto becomeFragment = [&] { SetRayIon(entry, st.ion, st.fragmentMass_u, st.ion.GetZ()); };
    int loss = 0;
    if (st.depthSampler) {
        double P = st.depthSampler->Sample(gen);
        if (tTarget >= P) {
            if (o.MC_options_defect && tTarget > 0.0)
                P *= M / tTarget;
            if ((loss = passageLoss(entry, target, PassMaterial(entry, st.beamIon, targetLayer, P, 0, false), -52)))
                return loss;
            becomeFragment();
            ApplyReaction(entry, false);
            if (r.energy_MeVu <= 0.0)
                return lose(entry, target, kReasonStopped, -56);
            if ((loss = passageLoss(entry, target,
                                    PassMaterial(entry, st.ion, targetLayer, M - P,
                                                 ChargeModeForMaterial(entry, *target), false), -53)))
                return loss;
            if ((loss = passageLoss(entry, stripper,
                                    PassMaterial(entry, st.ion, stripperLayer, N,
                                                 ChargeModeForMaterial(entry, *stripper), false), -54)))
                return loss;
        } else {
            double inStripper = std::max(0.0, P - tTarget);
            if (o.MC_options_defect && tStripper > 0.0)
                inStripper *= N / tStripper;
            if ((loss = passageLoss(entry, target, PassMaterial(entry, st.beamIon, targetLayer, M, 0, false), -72)))
                return loss;
            if ((loss = passageLoss(entry, stripper,
                                    PassMaterial(entry, st.beamIon, stripperLayer, inStripper, 0, false), -73)))
                return loss;
            becomeFragment();
            ApplyReaction(entry, false);
            if (r.energy_MeVu <= 0.0)
                return lose(entry, stripper, kReasonStopped, -76);
            if ((loss = passageLoss(entry, stripper,
                                    PassMaterial(entry, st.ion, stripperLayer, std::max(0.0, N - inStripper),
                                                 ChargeModeForMaterial(entry, *stripper), false), -74)))
                return loss;
        }
    } else {
        SetRayCharge(entry, beam.GetQ());
        const bool rutherford = fragment.SameNucleus(beam) && st.mechanism == 0;
        if ((loss = passageLoss(entry, target,
                                PassMaterial(entry, st.ion, targetLayer, M, ChargeModeForMaterial(entry, *target),
                                             rutherford), -82)))
            return loss;
        if ((loss = passageLoss(entry, stripper,
                                PassMaterial(entry, st.ion, stripperLayer, N,
                                             ChargeModeForMaterial(entry, *stripper), rutherford), -83)))
            return loss;
    }
    if (r.energy_MeVu <= 0.0)
        return lose(entry, target, kReasonStopped, -96);
    if (SlitsAccept(r, *target) < 0)
        return lose(entry, target, kReasonSlits, -5);
    st.range_mm = 0.0;
    recordMatter(entry, *stripper);
    RecordRayAtBlock(entry, *stripper);
    const int code = gatesAt(entry, *stripper);
    if (code < 0)
        return code;
    // A ray that starts ahead of the reference particle arrives earlier.
    const double v = r.Speed();
    if (v > 0.0)
        r.time_ns -= coordinate[4] / v;
    r.path_m -= coordinate[4];
    return 1;
}

// Whether the two components name one quantity (same kind and block; for the differences the same START
// and STOP blocks and, for flight times, the same RF flag).
bool sameQuantity(const TransPlot_component& a, const TransPlot_component& b)
{
    if (a.kind != b.kind)
        return false;
    if (!mckind::IsDifference(a.kind))
        return a.Block(TransPlot_component::kBlock) == b.Block(TransPlot_component::kBlock);
    return a.Block(TransPlot_component::kStart) == b.Block(TransPlot_component::kStart) &&
           a.Block(TransPlot_component::kStop) == b.Block(TransPlot_component::kStop) &&
           (a.kind != mckind::kTimeOfFlight || a.rfFlag == b.rfFlag);
}

int gasBlock(MC_TransPlot& entry, BLOCK& J, int order)
{
    McIsotope& st = Iso(entry);
    const s_option& o = Context(entry).options.option;
    McRay& r = entry.ray;
    BLOCK_GFS& gfs = static_cast<BLOCK_GFS&>(J);
    if (AngularAcceptanceAccept(r, J, o.MC_options_ang_acceptance != 0) < 0)
        return lose(entry, &J, kReasonAngular, -17);
    st.lastReached = &J;
    if (gfs.IsGasFilled()) {
        const Compound* gas = gfs.GetGas(false);
        const double t = gfs.GasThickness();
        if (gas && &J == st.depositionBlock) {
            TraceEnergyDeposition(entry, J, *gas, t);
            if (r.q < 0)
                return lose(entry, &J, kReasonStopped, -23);
        } else if (gas) {
            const double result = PassMaterial(entry, st.ion, *gas, t, ChargeModeForMaterial(entry, J), false);
            if (const int loss = passageLoss(entry, &J, result, -22))
                return loss;
            if (st.rangeShown)
                st.range_mm = RangeInMaterial(entry, st.ion, *gas);
        }
    }
    st.ion.SetQ(r.q);
    if (TransportThroughOptics(r, J, order) < 0)
        return lose(entry, &J, kReasonMap, -33);
    for (int plane = 0; plane < 2; ++plane) {
        const double spread = gfs.PositionSpread(plane);
        if (spread != 0.0)
            (plane == 0 ? r.x_mm : r.y_mm) += GaussRandomInline(Gen(entry), 0.0, spread);
    }
    if (SlitsAccept(r, J) < 0)
        return lose(entry, &J, kReasonSlits, -18);
    return 1;
}

int opticalBlock(MC_TransPlot& entry, BLOCK& J, int order, double entranceTime)
{
    McIsotope& st = Iso(entry);
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    McRay& r = entry.ray;
    BLOCK_Optic& optic = static_cast<BLOCK_Optic&>(J);
    if (J.IsOpticalElement()) {
        const int index = optic.GetChargeStateIndex();
        r.chargeIndex = index;
        if (index >= 0 && index < static_cast<int>(st.chargeStates.size())) {
            const int wanted = st.chargeStates[static_cast<std::size_t>(index)];
            if (wanted != r.q) {
                if (st.fixedCharge && ActiveMaterialBefore(J))
                    SetRayCharge(entry, wanted);
                else
                    return lose(entry, &J, kReasonCharge, -341);
            }
        }
        st.ion.SetQ(r.q);
    }
    if (AngularAcceptanceAccept(r, J, o.MC_options_ang_acceptance != 0) < 0)
        return lose(entry, &J, kReasonAngular, -7);
    st.lastReached = &J;
    if (TransportThroughOptics(r, J, order) < 0)
        return lose(entry, &J, kReasonMap, -34);
    const double delay = entry.eventSettings.tofDelay_ns;
    if (J.GetKind() == blockkind::kRFsepar && st.rfIon) {
        BLOCK_Kicker& kicker = static_cast<BLOCK_Kicker&>(J);
        const bool vertical = kicker.GetDeflectionPlane() != 0;
        const double arrival = entranceTime + delay + st.rfStartOffset_ns;
        const double angle_mrad = mcray::kMrad * std::atan((vertical ? r.vy : r.vx) / std::max(r.vz, mcray::kMinVz));
        const double K = kicker.Deflection(*st.rfIon, r.energy_MeVu, arrival, angle_mrad);
        const double D = kicker.GetLengthAfter() > 0.0 ? kicker.GetLengthAfter() : 1.0;
        const double polar = std::atan(std::fabs(K) / (D * kMmPerM));
        double azimuth = K > 0.0 ? 0.0 : std::numbers::pi;
        if (vertical) {
            r.y_mm += K;
            azimuth += 0.5 * std::numbers::pi;
        } else {
            r.x_mm += K;
        }
        DeflectDirection(r, polar, azimuth);
    } else if (J.GetKind() == blockkind::kRFbuncher && st.rfIon) {
        BLOCK_Buncher& buncher = static_cast<BLOCK_Buncher&>(J);
        const double arrival = entranceTime + delay + st.rfStartOffset_ns;
        r.energy_MeVu = buncher.TrackIon(*st.rfIon, r.energy_MeVu, arrival);
        r.time_ns = buncher.GetTime() - st.rfStartOffset_ns - delay;
        if (r.energy_MeVu > 0.0)
            SetSpeedFromEnergy(r);
        else
            r.energy_MeVu = 0.0;
    }
    if (SlitsAccept(r, J) < 0)
        return lose(entry, &J, kReasonSlits, -8);
    return 1;
}

int matterBlock(MC_TransPlot& entry, BLOCK& J)
{
    McIsotope& st = Iso(entry);
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    McRay& r = entry.ray;
    BLOCK_Compound& block = static_cast<BLOCK_Compound&>(J);
    if (SlitsAccept(r, J) < 0)
        return lose(entry, &J, kReasonSlits, -9);
    st.lastReached = &J;
    double t = block.ThicknessAt(r.x_mm, r.y_mm);
    const Compound& material = block.Material();
    if (&J == st.depositionBlock) {
        TraceEnergyDeposition(entry, J, material, t);
        if (r.q < 0)
            return lose(entry, &J, kReasonStopped, -23);
        return 1;
    }
    if (o.MC_options_defect && t > 0.0)
        t = GaussRandomInline(Gen(entry), t, material.GetSecondThicknessMgCm2());
    if (st.rangeShown)
        st.range_mm = RangeInMaterial(entry, st.ion, material);
    const double entering = r.energy_MeVu;
    const double result = PassMaterial(entry, st.ion, material, t, ChargeModeForMaterial(entry, J), false);
    if (result == kMatterReaction)
        return lose(entry, &J, kReasonReaction, -23);
    if (result < 0.0) {
        if (&J != st.stopBlock)
            return lose(entry, &J, kReasonStopped, -23);
        // Stopped in the block the energy loss or range is measured into: not a loss; it left all of its
        // kinetic energy there.
        st.energyLoss_MeV = st.bareMass_u * entering;
        r.energy_MeVu = 0.0;
    } else {
        st.energyLoss_MeV = result;
    }
    if (r.q < 0)
        return lose(entry, &J, kReasonCharge, -23);
    recordMatter(entry, J);
    return 1;
}

int traceEvent(MC_TransPlot& entry, double& x, double& y)
{
    McIsotope& st = Iso(entry);
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    BeamLine& line = c.line();
    McRay& r = entry.ray;
    if (entry.counters)
        for (int i = 0; i < 4; ++i)
            if (entry.gates[static_cast<std::size_t>(i)].IsSet())
                entry.counters->Gate(i).MarkPending();
    r.time_ns = 0.0;
    r.path_m = 0.0;
    r.chargeIndex = 0;
    st.deposition_MeVmm = 0.0;
    st.range_mm = 0.0;
    st.energyLoss_MeV = 0.0;
    st.currentBlock = line.StripperAsBlock();
    ApplyReferences(st);

    int code = 1;
    if (entry.inputRays)
        code = fromInputRays(entry, line);
    else if (st.mechanism >= 9)
        code = fromSecondaryTarget(entry, line);
    else
        code = fromProduction(entry, line);
    if (code < 0)
        return code;
    if (st.fixedCharge && !st.chargeStates.empty())
        SetRayCharge(entry, st.chargeStates[0]);
    st.ion.SetQ(std::max(r.q, 1));
    ConvertLineUnits(line, 0);

    for (BLOCK* J = NextEnabledBlockSkipFit(st.currentBlock); J; J = NextEnabledBlockSkipFit(J)) {
        arrive(entry, J);
        st.energyLoss_MeV = 0.0;
        st.range_mm = 0.0;
        st.deposition_MeVmm = 0.0;
        const double entranceTime = r.time_ns;
        int order = 1;
        if (const BLOCK_Optic* optic = AsOptic(J))
            order = o.MC_options_HighOrder ? optic->MatrixOrder() : std::min(optic->MatrixOrder(), 2);
        if (J->GetKind() == blockkind::kGasFS)
            code = gasBlock(entry, *J, order);
        else if (J->IsOptic())
            code = opticalBlock(entry, *J, order, entranceTime);
        else
            code = matterBlock(entry, *J);
        if (code < 0)
            return code;
        RecordRayAtBlock(entry, *J);
        if (J->GetKind() == blockkind::kGasFS)
            recordMatter(entry, *J);   // the gas's energy loss, range and deposition
        if ((code = gatesAt(entry, *J)) < 0)
            return code;
        if (J->IsOptic() && o.MC_options_Use_bore == 1 && BoundsAlongBlockAccept(r, *J) < 0)
            return lose(entry, J, kReasonBounds, -174);
        if (r.energy_MeVu <= 0.0 && J != st.depositionBlock && J != st.stopBlock)
            return lose(entry, J, kReasonStopped, -10);
        if (J == st.lastNeeded)
            break;
    }

    ComputeAxisValues(entry, x, y, true, Gen(entry));
    if (sameQuantity(entry.axes[0], entry.axes[1]))
        y = x;
    for (int i = 0; i < 4; ++i) {
        const o_gate& gate = entry.gates[static_cast<std::size_t>(i)];
        if (!gate.IsSet() || !entry.counters || !entry.counters->Gate(i).IsPending())
            continue;
        double value = kMissingValue;
        if (sameQuantity(gate.Component(), entry.axes[0]))
            value = x;
        else if (sameQuantity(gate.Component(), entry.axes[1]))
            value = y;
        else
            ComputeGateValue(entry, value, i, Gen(entry));
        const int decided = DecideGate(entry, i, value);
        if (decided < 0) {
            st.lastReached = nullptr;
            return decided;
        }
    }
    return 1;
}

} // namespace

int TraceRayThroughLine(MC_TransPlot& entry, double& x, double& y)
{
    McIsotope* st = entry.isotope.get();
    if (!st || !st->ready || !st->context || st->lineGeneration != st->context->line().Generation()) {
        x = 0.0;
        y = 0.0;
        return kRayNotReady;
    }
    const int code = traceEvent(entry, x, y);
    entry.stopBlock = st->lastReached;
    return code;
}

LineRayTransport::LineRayTransport(const CalculationContext& context, std::int32_t seed)
    : m_context(context), m_gen(seed)
{
}

int LineRayTransport::Prepare(MC_TransPlot& entry) { return PrepareIsotope(entry, m_context, m_gen); }

int LineRayTransport::Trace(MC_TransPlot& entry, double& x, double& y) { return TraceRayThroughLine(entry, x, y); }

bool LineRayTransport::SlitsAccept(const BLOCK& block, double x, double y)
{
    return BlockSlitsAccept(block, x, y) == 1;
}

} // namespace zefo
