/*
 * Simulates the products of a two-body or fission reaction event by event and projects them on a
 * plane of two chosen quantities. Construction copies the reaction, settles the target mode, fills
 * the kinematics at the beam energy and then derives the axis ranges from it. An event follows the
 * beam to the reaction, emits the pair at a drawn centre-of-mass angle, carries the fragment out
 * of the target, smears it, tests it against the acceptance and picks two coordinates. The
 * base-class kinematics are working state that events overwrite, so values must be read before the
 * next angle or energy is set.
 */
#include "reactions/fission/MonteCarloFissionPlot.h"

#include "nucdata/Compound.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/distribution2P.h"
#include "numerics/random_numbers.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/s_option.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kMrad = 1000.0;
// MeV/u floor of the lower plot energy: subtracting the margins could otherwise take it to zero or
// below before it reaches the energy-loss and velocity calculations.
constexpr double kLowestEnergy_MeVu = 1e-5;

// The (x, y) coordinate indexes of the plot kinds 0..11.
constexpr int kKindCoordinates[12][2] = {{1, 0}, {1, 2}, {4, 5}, {1, 13}, {1, 4}, {1, 5},
                                         {7, 6}, {7, 4}, {7, 5}, {9, 8}, {14, 13}, {11, 12}};

double velocity_cmns(double energy_MeVu)
{
    return BetaFromEnergyPerNucleon(energy_MeVu) * units::kSpeedOfLight_cmns;
}

// An energy straggled with width sigma: the energy-loss shape of the data's samplers when the option asks
// for it (lossShape not null), else a Gaussian.
double straggled(RandomGenerator& gen, NuclearData* lossShape, double E, double sigma)
{
    return lossShape ? EnergyWithLossCorrection(*lossShape, gen, E, sigma) : GaussRandom(gen, E, sigma);
}

} // namespace

// The axis ranges and the event coordinates both go through this lookup, so they stay on the same
// plane. A kind outside 0..11, such as 12, becomes 7 and gives (7, 4).
void MonteCarloFissionPlot::KindCoordinates(int kind, int& xIndex, int& yIndex)
{
    if (kind < 0 || kind > 11)
        kind = 7;
    xIndex = kKindCoordinates[kind][0];
    yIndex = kKindCoordinates[kind][1];
}

MonteCarloFissionPlot::MonteCarloFissionPlot(const Options& options, NuclearData& nuclear,
                                             const ReactionCinematiqueDistribution& reaction,
                                             const s_kinematics_plot_settings& settingsIn,
                                             double beamEnergyIn, const distribution* angleDistribution)
    : ReactionCinematiqueDistribution(reaction), plotKind(settingsIn.plotKind), m_options(options),
      m_nuclear(nuclear), settings(settingsIn)
{
    if (angleDistribution) {
        distribution source(*angleDistribution);
        // The sampler takes over the bin count and limits of the source, so its draws are in
        // degrees and NextEvent converts them. Without a source it stays null, which selects
        // isotropic emission.
        sampler = std::make_unique<distribution2P>(source.GetNumberOfBins(), source.Low(), source.High(), 2,
                                                   false, source);
    }
    // Target mode needs detector mode, and a target material to happen in.
    if (!settings.detectorMode || !Material())
        settings.targetMode = 0;
    ready = true;
    beamEnergy = beamEnergyIn;
    // The order matters: the target mode is settled and the kinematics are filled before
    // computeRanges reads the largest fragment angle and the fragment energies.
    Fill(beamEnergy);
    // Kept as fixed centres for the smearing in NextEvent, which changes the products themselves
    // from event to event.
    settings.excitation1 = static_cast<double>(Ejectile().excitation);
    settings.excitation2 = static_cast<double>(Residue().excitation);
    computeRanges();
}

MonteCarloFissionPlot::~MonteCarloFissionPlot() = default;

// Works out limits for all the coordinates in use and then keeps the two of plotKind. It runs in
// the constructor, so a later change of plotKind moves the events to another plane but leaves
// these ranges as they were.
void MonteCarloFissionPlot::computeRanges()
{
    const s_kinematics_plot_settings& s = settings;
    // In detector mode the resolutions (for the expected final fragment, the broadening by particle
    // emission) smear the events beyond the kinematic limits: three of their sigmas are added, as for the
    // beam's spreads, so that the frame holds the whole cloud. The polar angle is smeared by the x and y
    // spreads together.
    double angleMargin = 3.0 * std::max(s.beamAngleX, s.beamAngleY);
    double resolution = 0.0;
    if (s.detectorMode) {
        angleMargin = std::max(angleMargin, 3.0 * std::hypot(std::hypot(s.beamAngleX, s.angleResolution),
                                                             std::hypot(s.beamAngleY, s.angleResolution)));
        resolution = s.energyResolution;
    }
    // Degrees become mrad here, with 5% added before the margin: a limit of 10 degrees gives 1.05
    // * 174.5 = 183.3 mrad plus angleMargin.
    double thetaMax = kMrad * (1.05 * fragThetaMax * kDegToRad) + angleMargin;
    // Target mode leaves this width out, because there the straggling in the material is
    // calculated explicitly; NextEvent makes the same choice.
    const double noTarget = s.targetMode ? 0.0 : s.energyResolutionNoTarget;
    // Independent widths add in quadrature: a beam spread of 3 and a resolution of 4 MeV/u give 3
    // * 5 = 15 MeV/u. With fragment energies from 100 to 200 the frame is then 80 to 225 MeV/u.
    const double spread = 3.0 * std::sqrt(s.beamEnergySpread * s.beamEnergySpread + noTarget * noTarget +
                                          resolution * resolution);
    double Emax = 1.05 * FragEnergy().MaxDefined() + spread;
    double Emin = std::max(kLowestEnergy_MeVu, 0.95 * FragEnergy().MinDefined() - spread);
    if (s.targetMode) {
        const Compound& material = *Material();
        const Celement& fragment = Ejectile();
        const Celement& projectile = Projectile();
        // The two extreme reaction depths are bracketed: at the exit face the projectile has
        // crossed the whole target, at the entrance face the fragment has. The lower result sets
        // the bottom of the frame and the higher one the top.
        const double projectileLow = EnergyAfterCompound(m_options, m_nuclear, projectile, Emin, material);
        const double fragmentLow = EnergyAfterCompound(m_options, m_nuclear, fragment, Emin, material);
        const double projectileHigh = EnergyAfterCompound(m_options, m_nuclear, projectile, Emax, material);
        const double fragmentHigh = EnergyAfterCompound(m_options, m_nuclear, fragment, Emax, material);
        const double t = material.GetThicknessUnit3();
        // Straggling is taken for the full thickness at the lower energy and serves both ends of
        // the energy range. Emin must therefore not be overwritten before sE and sA are known.
        const double sE =
            EnergyStragglingInMaterial(m_options, m_nuclear, fragment, Emin, material, t, -1, -1);
        const double sA = AngularStragglingInMaterial(m_options, m_nuclear, fragment, Emin, material, t, -1);
        Emin = std::max(kLowestEnergy_MeVu, std::min(projectileLow, fragmentLow) - 2.0 * sE);
        Emax = std::max(projectileHigh, fragmentHigh) + 2.0 * sE;
        thetaMax += 5.0 * sA;
    }
    const double vmin = velocity_cmns(Emin), vmax = velocity_cmns(Emax);
    const double thetaMax_rad = thetaMax / kMrad;
    // The sine falls again beyond 90 degrees, so the angle is capped there: at 120 degrees the
    // uncapped limit would be 0.87 vmax, although fragments near 90 degrees can reach vmax.
    const double vt = std::sin(std::min(thetaMax_rad, 0.5 * kPi)) * vmax;
    // When backward emission is possible the axis must extend to negative vz: vmin = 4 and vmax =
    // 6 cm/ns give a lower end of -5.
    const double vzLow = thetaMax_rad > 0.5 * kPi ? -0.5 * (vmin + vmax) : vmin;

    // Indexes 3 and 10 stay zero; no plot kind refers to them.
    double low[kCoordinates] = {}, high[kCoordinates] = {};
    const auto set = [&](int i, double lo, double hi) { low[i] = lo; high[i] = hi; };
    set(0, -vt, vt);
    set(1, vzLow, vmax);
    set(2, 0.0, vt);
    set(4, -thetaMax, thetaMax);
    set(5, -thetaMax, thetaMax);
    set(6, 0.0, thetaMax);
    set(7, Emin, Emax);
    set(8, -vt, vt);
    set(9, -vt, vt);
    set(11, -90.0, 90.0);
    set(12, -90.0, 90.0);
    set(13, 0.0, 360.0);
    set(14, 0.0, 180.0);
    int xi = 0, yi = 0;
    KindCoordinates(plotKind, xi, yi);
    xMin = low[xi];
    xMax = high[xi];
    yMin = low[yi];
    yMax = high[yi];
}

// Draws one event in the order beam, reaction, exit from the target, smearing, acceptance. A
// rejection leaves x and y untouched, except kNotReady, which zeroes them, so the return code must
// be tested before they are used.
int MonteCarloFissionPlot::NextEvent(RandomGenerator& gen, const s_option& option, double* x, double* y)
{
    if (!ready) {
        *x = *y = 0.0;
        return kNotReady;
    }
    const s_kinematics_plot_settings& s = settings;
    NuclearData* lossShape = option.Mechanism_EnerStrag_shape != 0 ? &m_nuclear : nullptr;
    // From here on a non-null material means target mode. The constructor allows that mode only
    // together with detector mode, so the exit path inside the detector branch is also taken.
    const Compound* material = s.targetMode ? Material() : nullptr;

    // The centre-of-mass angle of the ejectile (radians) and the azimuth.
    const double thetaCm =
        sampler ? sampler->Sample(gen) * kDegToRad : std::acos(2.0 * UniformRandom(gen) - 1.0);
    // The arccosine above makes the cosine uniform, as isotropy requires: a draw of 0.75 gives
    // cosine 0.5, or 60 degrees. This one azimuth serves both products.
    const double phi = RandomAngle(gen);

    // The beam at the reaction.
    double E = beamEnergy;
    double beamStraggling_mrad = 0.0;
    double remaining = 0.0;
    if (s.beamEnergySpread > 0.0 || material) {
        if (s.beamEnergySpread > 0.0)
            E = GaussRandom(gen, beamEnergy, s.beamEnergySpread);
        if (material) {
            const double thickness = material->GetThicknessUnit3();
            // The depth is uniform over the thickness: a draw of 0.3 in 100 units puts the
            // reaction at 30 and leaves 70 for the fragment to cross.
            const double depth = UniformRandom(gen) * thickness;
            remaining = thickness - depth;
            const Celement& projectile = Projectile();
            // Both straggling widths need the energy before the loss, so they are calculated
            // before E is replaced.
            const double sE =
                EnergyStragglingInMaterial(m_options, m_nuclear, projectile, E, *material, depth, -1, -1);
            beamStraggling_mrad =
                AngularStragglingInMaterial(m_options, m_nuclear, projectile, E, *material, depth, -1);
            E = EnergyAfterMaterial(m_options, m_nuclear, projectile, E, *material, depth);
            if (E <= 0.0)
                return kBeamStopped;
            E = straggled(gen, lossShape, E, sE);
            if (E <= 0.0)
                return kBeamStraggledOut;
        }
        const double exSigma = option.Fission_FisEXsigma;
        if (s.excitation1 > 0.0 && exSigma > 0.0) {
            // Drawn around the value stored at construction, not around what the previous event
            // left, so the smearing does not accumulate. Negative draws become 0.
            const double e = std::max(0.0, GaussRandom(gen, s.excitation1, exSigma));
            Ejectile().SetKineticEnergy(e);
            EjectileCM().SetKineticEnergy(e);
        }
        if (s.excitation2 > 0.0 && exSigma > 0.0) {
            const double e = std::max(0.0, GaussRandom(gen, s.excitation2, exSigma));
            Residue().SetKineticEnergy(e);
            ResidueCM().SetKineticEnergy(e);
        }
        SetProjectileEnergy(E);
    }

    // The products at that angle.
    SetCmAngle(thetaCm / kDegToRad);
    const double theta = static_cast<double>(Ejectile().theta) * kDegToRad;
    // At 90 degrees or more the cosine in the exit path would be zero or negative and give no
    // usable length.
    if (material && theta >= 0.5 * kPi)
        return kBackwardInTarget;
    const double tanTheta = std::tan(theta);
    // Projects the polar angle on the x plane: theta = 10 and phi = 60 degrees give atan(0.1763 *
    // 0.5), about 5.0 degrees.
    const double thetaX = std::atan(tanTheta * std::cos(phi));
    const double thetaY = std::atan(tanTheta * std::sin(phi));
    // The partner flies out on the other side of the beam axis.
    const double partnerTheta = static_cast<double>(Residue().theta) * kDegToRad;
    const double tanPartner = std::tan(partnerTheta);
    const double partnerX = std::atan(-tanPartner * std::cos(phi)) / kDegToRad;
    const double partnerY = std::atan(-tanPartner * std::sin(phi)) / kDegToRad;
    double Ef = static_cast<double>(Ejectile().TperA);

    // Resolutions and the path out of the target.
    double sx = s.beamAngleX, sy = s.beamAngleY;
    if (s.detectorMode) {
        sx = std::hypot(s.beamAngleX, s.angleResolution);
        sy = std::hypot(s.beamAngleY, s.angleResolution);
        if (material) {
            const Celement& fragment = Ejectile();
            // A slanted exit lengthens the path: 70 units remaining at 60 degrees become 140.
            const double path = remaining / std::cos(theta);
            const double fragmentStraggling =
                AngularStragglingInMaterial(m_options, m_nuclear, fragment, Ef, *material, path, -1);
            sx = std::sqrt(sx * sx + fragmentStraggling * fragmentStraggling +
                           beamStraggling_mrad * beamStraggling_mrad);
            sy = std::sqrt(sy * sy + fragmentStraggling * fragmentStraggling +
                           beamStraggling_mrad * beamStraggling_mrad);
            // Calculated from the energy at the reaction, so it has to precede the loss that
            // overwrites Ef.
            const double sE =
                EnergyStragglingInMaterial(m_options, m_nuclear, fragment, Ef, *material, path, -1, -1);
            Ef = EnergyAfterMaterial(m_options, m_nuclear, fragment, Ef, *material, path);
            if (Ef <= 0.0)
                return kFragmentStopped;
            Ef = GaussRandom(gen, Ef, s.energyResolution);
            if (Ef <= 0.0)
                return kResolutionOut;
            Ef = straggled(gen, lossShape, Ef, sE);
            if (Ef <= 0.0)
                return kFragmentStraggledOut;
        } else {
            Ef = GaussRandom(gen, Ef, std::hypot(s.energyResolutionNoTarget, s.energyResolution));
        }
    }

    // Measured angles (mrad).
    const double thetaXm = GaussRandom(gen, kMrad * thetaX, sx);
    const double thetaYm = GaussRandom(gen, kMrad * thetaY, sy);
    // A polar angle is never negative: a smearing across 0 is folded back.
    const double thetaM = std::fabs(GaussRandom(gen, kMrad * theta, std::hypot(sx, sy)));

    if (s.detectorMode) {
        // The gate edges are redrawn for each event that gets here, which softens the cut when a
        // spread is set. The floor of 0.01 mrad keeps the ellipse test from dividing by zero.
        const double ax = std::max(0.01, GaussRandom(gen, s.acceptanceX, s.acceptanceXSpread));
        const double ay = std::max(0.01, GaussRandom(gen, s.acceptanceY, s.acceptanceYSpread));
        // Shape 1 is a rectangle, anything else an ellipse: with both half-widths 50, an event at
        // (45, 45) mrad passes the rectangle but gives 1.62 in the ellipse and is rejected.
        if (s.gateShape == 1) {
            if (std::fabs(thetaXm) > ax)
                return kOutsideGateX;
            if (std::fabs(thetaYm) > ay)
                return kOutsideGateY;
        } else if ((thetaXm / ax) * (thetaXm / ax) + (thetaYm / ay) * (thetaYm / ay) > 1.0) {
            return kOutsideEllipse;
        }
        // A window without a centre (not set by the dialog) would shut out every event: it is not applied.
        const double halfWidth = 0.01 * s.energyWindowPercent;
        if (s.energyWindowCentre > 0.0 &&
            (Ef < (1.0 - halfWidth) * s.energyWindowCentre || Ef > (1.0 + halfWidth) * s.energyWindowCentre))
            return kOutsideEnergyWindow;
    }

    // Velocities, and the vz of the fragment emitted at 90 degrees in the centre of mass.
    const double v = velocity_cmns(Ef);
    // The velocities use the smeared Ef but the unsmeared theta, so the angular resolution does
    // not show in them.
    const double vx = v * std::sin(theta) * std::cos(phi);
    const double vz = v * std::cos(theta);
    // This replaces the state of both products, so it comes after their angles and energies have
    // been read. The next event sets its own angle before reading them again.
    SetCmAngle(90.0);
    // Taken at the reaction, without exit loss or resolution, whereas vz includes both; coordinate
    // 9 therefore also contains the fragment's slowing down in the target.
    const double vz90 = velocity_cmns(static_cast<double>(Ejectile().TperA)) *
                        std::cos(static_cast<double>(Ejectile().theta) * kDegToRad);

    double c[kCoordinates] = {};
    c[0] = vx;
    c[1] = vz;
    c[2] = v * std::sin(theta);
    c[4] = thetaXm;
    c[5] = thetaYm;
    c[6] = thetaM;
    c[7] = Ef;
    c[8] = vx;
    c[9] = vz - vz90;
    // The partner's angles come straight from the kinematics: no straggling, resolution or gate is
    // applied to them.
    c[11] = partnerX;
    c[12] = partnerY;
    c[13] = phi / kDegToRad;
    c[14] = partnerTheta / kDegToRad;
    int xi = 0, yi = 0;
    KindCoordinates(plotKind, xi, yi);
    *x = c[xi];
    *y = c[yi];
    return kAccepted;
}

} // namespace zefo
