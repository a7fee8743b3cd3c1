#include "transport/secondary_production.h"

#include "beamline/BLOCK_Compound.h"
#include "base/made_on_first_use.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/distribution_angular.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "numerics/interpolation.h"
#include "numerics/scoped_restore.h"
#include "options/Options.h"
#include "options/s_ST_option.h"
#include "reactions/epax/EPAX.h"
#include "reactions/kinematics/fragment_models.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/momentum_width.h"
#include "transport/CalculationContext.h"
#include "transport/D2calc.h"
#include "transport/P2calc.h"
#include "transport/fragment_kinematics.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zefo {

namespace {

constexpr int kBorrelVelocityModel = 1;
constexpr int kGoldhaberWidthModel = 0;
constexpr int kConvolutionModel = 3;
constexpr double kRadPerMrad = 0.001;
// Angular straggling is kept at least this wide (mrad).
constexpr double kSmallestAngularSpread_mrad = 0.001;
// The reaction's angular weight is followed out to this angle (mrad) in steps of 10 (range) and 2 (width).
constexpr int kWidestReactionAngle_mrad = 4000;
// Where the weight counts as gone, as a share of its largest value: the range of the angle distribution
// and its half width at half maximum.
constexpr double kRangeShare = 0.002;
constexpr double kHalfWidthShare = 0.5;
// FWHM of a rectangle of width w, as a Gaussian sigma: w / 2.35.
constexpr double kRectangleSigmaPerWidth = 0.425531914893617;
// Produced energy distributions start at least this high (MeV/u).
constexpr double kLowestProducedEnergy_MeVu = 0.001;
constexpr double kNarrowestRectangle_MeVu = 1e-6;

double hypot3(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

// What stays the same for every nucleus made from one arriving fragment.
struct Arrival {
    const Options& options;   // energy losses and straggling: models, ion-mass option
    NuclearData& nuclear;     // masses and range tables
    const P2calc& q;
    BLOCK_Compound& block;
    const Compound& material;
    const FragmentModels& models;
    double t;              // block thickness, mg/cm2
    double Eq;             // energy entering the block
    double Eqb;            // q's energy behind the block
    double Eqm;            // q's energy in its middle
};

// vf/vp of c made by q at E: the velocity model of the settings with the two-body limit, the target
// block's material.
double velocityRatio(const Arrival& in, const Celement& c, double E)
{
    const FragmentModels& m = in.models;
    return FragmentVelocityRatio(m, in.q, c, E, m.settings.velocity.method, true, m.partners.target, false);
}

// Energy of c made by q of energy E, at production.
double madeAt(const Arrival& in, const Celement& c, double E)
{
    return E > 0.0 ? EnergyWithVelocityFactor(E, velocityRatio(in, c, E)) : 0.0;
}

// Energies behind a layer of thickness t of c made at its front, in its middle and at its back by q
// entering with E: {front, middle, back}.
struct LayerEnergies {
    double front, middle, back;
};
// Energy of ion entering the block's material with E behind thickness t of it.
double behind(const Arrival& in, const Celement& ion, double E, double t)
{
    return EnergyAfterMaterial(in.options, in.nuclear, ion, E, in.material, t);
}

LayerEnergies energiesBehind(const Arrival& in, const Celement& c, double E, double t)
{
    LayerEnergies out{};
    out.front = behind(in, c, madeAt(in, c, E), t);
    const double Em = behind(in, in.q, E, t / 2.0);
    out.middle = Em > 0.0 ? behind(in, c, madeAt(in, c, Em), t / 2.0) : 0.0;
    out.back = madeAt(in, c, behind(in, in.q, E, t));
    return out;
}

// The full set of q turned into that of c, bin by bin with the local thickness of the block; returns the
// share of q's intensity that leaves the block as c (0 when q has no set).
double produceFullSet(const Arrival& in, const Celement& c, double dE, distrFour& set)
{
    if (!in.q.transfer.set)
        return 0.0;
    const distrFour& qSet = *in.q.transfer.set;
    set.Assign(qSet);
    const int a = set.AxisCoordinate();
    distribution2& axis = set.Spectrum(a);
    for (int b = 0; b <= set.Bins(); ++b) {
        const double Eb = set.Spectrum(distrFour::kEnergy).GetBin(b);
        const double x = a == distrFour::kX ? axis.GetGridX(b) : set.Spectrum(distrFour::kX).GetBin(b);
        const double y = a == distrFour::kY ? axis.GetGridX(b) : set.Spectrum(distrFour::kY).GetBin(b);
        const double tb = in.block.ThicknessAt(x, y);
        const LayerEnergies e = energiesBehind(in, c, Eb, tb);
        double sorted[3] = {e.front, e.middle, e.back};
        std::sort(sorted, sorted + 3);
        const double lo = sorted[0], mid = sorted[1], hi = sorted[2];
        const double qDown = qSet.Spectrum(distrFour::kEnergyDown).GetBin(b);
        const double qUp = qSet.Spectrum(distrFour::kEnergyUp).GetBin(b);
        set.Spectrum(distrFour::kEnergyDown).SetBin(b, hypot3(dE, mid - lo, qDown));
        set.Spectrum(distrFour::kEnergyUp).SetBin(b, hypot3(dE, hi - mid, qUp));
        set.Spectrum(distrFour::kEnergy).SetBin(b, mid);
        if (mid <= 0.0)
            set.Spectrum(distrFour::kIntensity).SetBin(b, 0.0);
    }
    set.Fragment().Assign(c);
    const double before = qSet.Spectrum(distrFour::kIntensity).Integral();
    const double after = set.Spectrum(distrFour::kIntensity).Integral();
    return before > 0.0 ? std::min(after / before, 1.0) : 0.0;
}

// The first k of first, first + step, ... up to 4000 at which weight(k) drops below share times the
// largest weight seen so far (which starts at 0); 4000 when it never does.
template <typename Weight>
int firstAngleBelow(Weight weight, int first, int step, double share)
{
    double largest = 0.0;
    for (int k = first; k <= kWidestReactionAngle_mrad; k += step) {
        const double f = weight(k);
        largest = std::max(largest, f);
        if (f < share * largest)
            return k;
    }
    return kWidestReactionAngle_mrad;
}

// The work distributions of the loop, made once per arriving fragment: nuclei that are not kept cost no
// allocation.
struct WorkDistributions {
    WorkDistributions(int bins, bool fullSet)
        : strag(-1.0, 1.0, bins, "MeV/u"), eLoss(-1.0, 1.0, bins, "MeV/u"), result(-1.0, 1.0, bins, "MeV/u"),
          reaction(-1.0, 1.0, bins, "mrad"), straggling(-1.0, 1.0, bins, "mrad")
    {
        if (fullSet)
            set.emplace(distrFour::kCoordinateCount, 2, bins);
    }
    distribution strag, eLoss, result;    // energy: straggling, spread over the depth, their fold with q's
    distribution reaction, straggling;    // angle: the reaction's weight and the angular straggling
    std::optional<distrFour> set;         // the full set of the nucleus (full-set method)
};

} // namespace

int SecondaryProductionVelocityModel(int model)
{
    return model == kConvolutionModel || model == kTwoBodyVelocityModel ? kBorrelVelocityModel : model;
}

int SecondaryProductionWidthModel(int model)
{
    return model == kConvolutionModel ? kGoldhaberWidthModel : model;
}

int SecondaryProductionMechanism(int mechanism) { return mechanism >= 1 && mechanism <= 8 ? 0 : mechanism; }

bool SecondaryTargetFilterAccepts(const s_nuclide_region& filter, int Z, int N) { return filter.Contains(Z, N); }

s_nuclide_region SecondaryTargetFilterFor(const Celement& projectile)
{
    return {1, projectile.GetZ(), 0, projectile.GetN()};
}

int ProduceFragmentsInBlock(const Options& settings, NuclearData& nuclear, D2calcArray& list, P2calc& q,
                            BLOCK_Compound& M, const FragmentModels& models, const NuclideStatusGrids& grids)
{
    const s_ST_option& options = settings.secondaryTarget;
    q.produced = 0;
    const Compound& material = M.Material();
    const double t = material.GetThicknessUnit3();
    const double atoms = material.AtomsPerMillibarn();
    if (!(q.rate > 0.0) || !(t > 0.0) || !(atoms > 0.0) || q.E_in <= 0.0)
        return 0;

    // The arriving fragment is the projectile of the reaction, with the production models.
    FragmentModels m = models;
    m.settings.velocity.method = SecondaryProductionVelocityModel(m.settings.velocity.method);
    m.settings.width.method = SecondaryProductionWidthModel(m.settings.width.method);
    m.settings.mechanism = SecondaryProductionMechanism(m.settings.mechanism);
    Cproj projectile = m.partners.beam ? Cproj(*m.partners.beam)
                                       : Cproj(q.GetZ(), q.GetN(), q.GetZ(), q.E_in, q.rate, Cproj::kPps);
    projectile.AssignNucleus(q);
    m.partners.beam = &projectile;

    const int method = options.method;
    const double half = t / 2.0;
    Arrival in{settings, nuclear, q, M, material, m, t, q.E_in, 0.0, 0.0};
    in.Eqb = behind(in, q, q.E_in, t);
    in.Eqm = behind(in, q, q.E_in, half);
    const auto energyStraggling = [&](const Celement& ion, double E, double thickness) {
        return EnergyStragglingInMaterial(settings, nuclear, ion, E, material, thickness, -1, -1);
    };
    const auto angularStraggling = [&](const Celement& ion, double E) {
        return AngularStragglingInMaterial(settings, nuclear, ion, E, material, half, -1);
    };
    // q's part of the spreads, the same for every nucleus it makes.
    const double sq = in.Eqm > 0.0 ? energyStraggling(q, in.Eq, half) : 0.0;
    const double aq = angularStraggling(q, in.Eq);
    const s_nuclide_region& region = options.regions[s_ST_option::kDaughterRegion];

    EPAX epax;
    WorkDistributions work(options.NPforST, method == Trans2block::kFullSetMethod);
    Trans2block& qt = q.transfer;
    Celement c(q);
    int count = 0;
    for (int Z = std::min(q.GetZ(), region.MaxZ()); Z >= std::max(1, region.MinZ()); --Z) {
        for (int N = std::min(q.GetN(), region.MaxN()); N >= std::max(0, region.MinN()); --N) {
            if ((Z == q.GetZ() && N == q.GetN()) || IsotopeStatusIn(grids, Z, N) <= 0)
                continue;
            c.SetZNQ(Z, N, Z);
            double sigma = Epax215CrossSectionOnCompound(epax, c, q, material);
            double rate = q.rate * sigma * atoms;
            if (!(rate > options.threshold))
                continue;

            // Energies: made at the front, at the back and in the middle of the block.
            const double E1 = behind(in, c, madeAt(in, c, in.Eq), t);
            const double E2 = madeAt(in, c, in.Eqb);
            double Emean = (E1 + E2) / 2.0;
            const double Emid = madeAt(in, c, in.Eqm);

            // The reaction's momentum spread as an energy spread, and the straggling of q and c.
            double parallel = 0.0;
            const double perpendicular = FragmentMomentumWidth(m, c, false, parallel);
            const double sl = GammaFromEnergyPerNucleon(Emid) * parallel;
            const double dEp = EnergyPerNucleonFromMomentum(
                                   settings, nuclear, c,
                                   MomentumFromEnergyPerNucleon(settings, nuclear, c, Emid, 0.0) + sl, 0.0)
                               - Emid;
            const double sc = energyStraggling(c, Emid, in.Eqm > 0.0 ? half : t);
            double dE = Hypot4(sq, sc, dEp, 0.0);

            bool kept = true;
            if (method == Trans2block::kFullSetMethod) {
                const double f = produceFullSet(in, c, dE, *work.set);
                if (f <= 0.0) {
                    kept = false;
                } else if (f < 1.0) {
                    rate *= f;
                    sigma *= f;
                    kept = rate >= options.threshold;
                }
            } else if (method == 1) {
                const double spread = kRectangleSigmaPerWidth * std::fabs(E2 - E1);
                dE = std::sqrt(dE * dE + q.dE_in * q.dE_in + spread * spread);
                kept = Emean > 0.0;
            } else {
                // q's energy distribution folded with the spread over the depth and the straggling, shifted
                // from q's energy to c's.
                distribution* parts[3];
                int n = 0;
                const bool hasIncoming = qt.HasDistribution(Trans2block::kEnergy)
                                         && qt.Distribution(Trans2block::kEnergy).MaxDefined() > 0.0;
                if (hasIncoming)
                    parts[n++] = &qt.Distribution(Trans2block::kEnergy);
                work.eLoss.SetRectangle(std::max(std::fabs(E2 - E1), kNarrowestRectangle_MeVu),
                                        hasIncoming ? Emean - q.E_in : Emean);
                parts[n++] = &work.eLoss;
                work.strag.SetGauss(-3.0 * dE, 3.0 * dE, 0.0, dE);
                parts[n++] = &work.strag;
                work.result.FoldMany(n, parts, 2, false, 0);
                double f = 0.0, mean = 0.0, width = 0.0, maximum = 0.0, peak = 0.0;
                work.result.PositivePartStatistics(f, mean, width, maximum, peak);
                if (f < 1.0) {
                    rate *= f;
                    sigma *= f;
                }
                kept = f > 0.0 && rate > options.threshold;
                if (kept) {
                    Emean = mean;
                    dE = width;
                    if (work.result.Low() < kLowestProducedEnergy_MeVu)
                        work.result.RestrictRange(kLowestProducedEnergy_MeVu, work.result.High(), 2, false);
                }
            }
            if (!kept)
                continue;

            P2D P(&q, rate, Emean, dE, sigma, options);
            if (method == Trans2block::kFullSetMethod && P.transfer.set) {
                P.transfer.set->Assign(*work.set);
            } else if (method == 0) {
                P.transfer.Distribution(Trans2block::kEnergy).Assign(work.result);
                for (int plane : {Trans2block::kX, Trans2block::kY})
                    if (qt.HasDistribution(plane) && P.transfer.HasDistribution(plane))
                        P.transfer.Distribution(plane).Assign(qt.Distribution(plane));
            }

            // Statistics of energy and position.
            P.transfer.Statistics(Trans2block::kEnergy)
                .Set(Emean, dE, std::max(std::min(E1, E2) - q.dE_in, 0.0), std::max(E1, E2) + q.dE_in);
            for (int plane : {Trans2block::kX, Trans2block::kY})
                P.transfer.Statistics(plane) = q.transfer.Statistics(plane);

            // Angles: the reaction's weight over the angle, the straggling of q and c.
            const double mass = c.GetBareIonMass(nuclear, settings.option);
            const double w1 = sl * sl, w2 = perpendicular * perpendicular, K = mass * Emid;
            const auto weight = [&](int angle_mrad) {
                return KinematicFactor(mass, w1, w2, K, angle_mrad * kRadPerMrad);
            };
            const double ac = angularStraggling(c, Emid);
            const double sa = std::max(Hypot4(aq, ac, 0.0, 0.0), kSmallestAngularSpread_mrad);
            if (method == 0 || method == Trans2block::kFullSetMethod) {
                const int range = firstAngleBelow(weight, 10, 10, kRangeShare);
                work.reaction.SetRange(-range, range);
                for (int i = 0; i <= work.reaction.GetNumberOfBins(); ++i)
                    work.reaction.SetBinNonNegative(
                        i, KinematicFactor(mass, w1, w2, K, work.reaction.GetX(i) * kRadPerMrad));
                work.straggling.SetGauss(-3.0 * sa, 3.0 * sa, 0.0, sa);
                for (int plane : {Trans2block::kAngleX, Trans2block::kAngleY}) {
                    if (!P.transfer.HasDistribution(plane))
                        continue;
                    distribution* parts[3];
                    int n = 0;
                    if (qt.HasDistribution(plane) && qt.Distribution(plane).MaxDefined() > 0.0)
                        parts[n++] = &qt.Distribution(plane);
                    parts[n++] = &work.reaction;
                    parts[n++] = &work.straggling;
                    P.transfer.Distribution(plane).FoldMany(n, parts, 2, false, 0);
                }
            }
            const double halfWidth = firstAngleBelow(weight, 10, 2, kHalfWidthShare);
            for (int plane : {Trans2block::kAngleX, Trans2block::kAngleY}) {
                s_distr_stat& angle = P.transfer.Statistics(plane);
                angle = q.transfer.Statistics(plane);
                angle.Widen(std::hypot(sa, halfWidth));
            }
            s_distr_stat& angleX = P.transfer.Statistics(Trans2block::kAngleX);
            if (angleX.upper > kWidestAngleEnd_mrad)
                angleX.upper = kReplacedAngleEnd_mrad;

            D2calc* d = list.Find(c);
            if (!d)
                d = &list.Add(D2calc(c, options));
            d->entries.push_back(std::move(P));
            ++count;
        }
    }
    q.produced = count;
    return count;
}

int ProduceFragmentsInBlock(const CalculationContext& context, D2calcArray& list, P2calc& q,
                            BLOCK_Compound& M)
{
    // The production in the block with its own velocity and width models and mechanism.
    Options own = context.options;
    own.option.Velocity_Method = SecondaryProductionVelocityModel(own.option.Velocity_Method);
    own.option.Momentum_Method = SecondaryProductionWidthModel(own.option.Momentum_Method);
    own.option.Mechanism_Reaction = SecondaryProductionMechanism(context.mechanism);
    const CalculationContext production =
        CalculationContext(own, context.numerics, context.nuclear, context.setup, context.state)
            .WithMechanism(own.option.Mechanism_Reaction, context.secondaryReactions);
    std::optional<ScopedRestore<Cproj>> projectile;
    if (Cproj* beam = context.setup.projectile.get()) {
        projectile.emplace(*beam);
        beam->AssignNucleus(q);
    }
    return ProduceFragmentsInBlock(own, context.nuclear, list, q, M, FragmentModelsOf(production),
                                   MadeOnFirstUse(context.nuclear.isotopeGrids));
}

} // namespace zefo
