// The fill of the reaction-kinematics matrix from the two-body kinematics of a reaction or of a fission
// decay, and the look-ups of the same bodies at other energies.
#include "beamline/MatrixKinem.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/DifCcross.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "transport/fission_fragment_excitations.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kMradPerDeg = 17.453292519943;
constexpr double kDegPerMrad = 0.0572957795130823;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kMeVPerU = 931.494061;
constexpr double kLargestEnergy = 1e10;           // MeV/u: beyond it a product energy is taken as 100
constexpr double kCentreAngle_mrad = 1e-5;        // the grid centre is evaluated this far out

} // namespace

// The compound of the last fill goes first; without one the result is the projectile of the
// current setup, which may be null.
const Celement* CurrentFragment(const MatrixKinem& matrix)
{
    if (matrix.GetCompound())
        return matrix.GetCompound();
    return CurrentLineSetup().projectile.get();
}

// Collects the projectile, its energy, the target nucleus and the options from the current session
// for the form below. Without a projectile or a target block it returns 0 and leaves the matrix as
// it was.
double MatrixKinem::Fill(const Celement& F, const FissileNucleus* C, DifCcross* dsigma, double E, double Ex,
                         bool split, int mode)
{
    const LineSetup& line = CurrentLineSetup();
    const BLOCK_Cible* targetBlock = CurrentBeamLine().TargetBlock();
    if (!line.projectile || !targetBlock)
        return 0.0;
    KinematicsMatrixSetting setting;
    setting.projectile = *line.projectile;
    setting.projectileEnergy = line.projectile->GetEnergy();
    setting.target.SetFromCompound(targetBlock->Material());
    setting.options = &CurrentOptions();
    return Fill(setting, F, C, dsigma, E, Ex, split, mode);
}

// Returns the share of products kept in the forward direction: 1 when the largest laboratory angle
// is within the limit, less when it is cut, and 0 when the exit channel is impossible or the grid
// too small. Members are overwritten along the way, so after a 0 the matrix can hold a mixture of
// new and earlier values.
double MatrixKinem::Fill(const KinematicsMatrixSetting& setting, const Celement& F, const FissileNucleus* C,
                         DifCcross* dsigma, double E, double Ex, bool split, int mode)
{
    const bool summarised = mode >= 0 && mode < kModes;
    // This value goes in before the checks, so it stays in the mode's summary when the fill
    // returns 0 early. A completed fill replaces the whole summary further down.
    if (summarised)
        m_summaries[static_cast<std::size_t>(mode)].minEnergy = -777.0;
    m_referenceEnergy = E > 0.0 ? E : setting.projectileEnergy;
    m_compound = C;
    m_excitation = Ex;
    const Options& options = *setting.options;

    // The second body of the exit channel.
    Celement T(setting.target.GetZ(), setting.target.GetN(), 0, 0);
    const Celement& projectile = C ? static_cast<const Celement&>(*C) : setting.projectile;
    // The partner takes the charge and mass left over. A projectile of Z 18, A 40 on a target of Z
    // 4, A 9 with a fragment of Z 16, A 38 leaves Z 6, A 11 and so N 5. A decay of Z 92, A 238
    // into Z 50, A 132 leaves Z 42, A 106, with the target playing no part.
    const int Zr = C ? C->GetZ() - F.GetZ() : setting.projectile.GetZ() + T.GetZ() - F.GetZ();
    const int Ar = C ? C->GetA() - F.GetA() : setting.projectile.GetA() + T.GetA() - F.GetA();
    const int Nr = Ar - Zr;
    if (Zr < 0 || Nr < 0)
        return 0.0;
    m_final = F;
    m_primary = F;
    m_partner = Celement(Zr, Nr, 0, 0);
    m_E1 = m_E2 = 0.0;
    if (split && C) {
        // A negative result ends the fill. Zero keeps F and the plain partner with no excitation,
        // and a positive one replaces both bodies and their excitation energies.
        const FissionPairExcitations pair =
            FissionFragmentExcitations(setting, F, m_referenceEnergy, Ex, *C, false);
        if (pair.result < 0.0)
            return 0.0;
        if (pair.result > 0.0) {
            m_primary = pair.primary;
            m_partner = pair.partner;
            m_E1 = pair.E1;
            m_E2 = pair.E2;
        }
    }
    const double spread = options.option.Fission_FisEXsigma;
    // Modes 3 and 4 repeat the kinematics with both excitations shifted up or down by the spread.
    // The lower one stops at 0: an excitation of 3 with a spread of 5 gives 0, not -2.
    if (mode == 3) {
        m_E1 += spread;
        m_E2 += spread;
    } else if (mode == 4) {
        m_E1 = std::max(0.0, m_E1 - spread);
        m_E2 = std::max(0.0, m_E2 - spread);
    }
    if (C) {
        // The energy left for the motion of the two bodies: the mass difference turned into MeV,
        // plus the excitation of the compound, less that of the products. Without a positive rest
        // the decay cannot happen. The negated test also turns away a NaN.
        const double available =
            (C->GetBareIonMass() - m_primary.GetBareIonMass() - m_partner.GetBareIonMass()) * kMeVPerU + Ex -
            m_E1 - m_E2;
        if (!(available > 0.0))
            return 0.0;
    }

    Allocate(options.CurrentDistributionPoints);
    const int n = m_n;
    // The turning index is later clamped to 2..n - 2, a range that is valid just for n of 4 or
    // more.
    if (n < 4)
        return 0.0;
    // With a differential cross section its two excitation energies replace those found above, and
    // the initial excitation is set to 0.
    if (dsigma) {
        m_excitation = 0.0;
        m_E1 = dsigma->GetExcitation1();
        m_E2 = dsigma->GetExcitation2();
    }
    // These copies, with the bodies and excitations set above, are what summariseAt uses to repeat
    // the kinematics at another energy after the fill.
    m_projectile = projectile;
    m_target = T;
    m_beamEnergy = setting.projectileEnergy;
    m_decay = C != nullptr;

    ReactionCinematiqueDistribution kinematics(m_referenceEnergy, m_projectile, m_target, m_primary, m_partner,
                                               m_excitation, 0.0, m_E1, m_E2, m_decay, n);
    distribution A(kinematics.FragAngle());    // laboratory angle (deg) per centre-of-mass angle (deg)
    distribution W(kinematics.FragEnergy());   // energy per nucleon (MeV/u) per centre-of-mass angle

    // The largest laboratory angle; products beyond 90 degrees fly backwards and are not kept.
    int am = A.ArgMax();
    m_thetaMax = A.GetBin(am) * kMradPerDeg;
    double share = 1.0;
    if (m_thetaMax > kLargestThetaMax_mrad) {
        double forward = 0.0, all = 0.0;
        for (int k = 0; k <= n; ++k) {
            // Each centre-of-mass step counts with the sine of its angle, as solid angle does. If
            // the steps below 90 degrees in the laboratory add up to 3 and all steps to 4, the
            // share is 0.75.
            const double weight = std::sin(A.GetX(k) * kRadPerDeg);
            all += weight;
            if (A.GetBin(k) < 90.0)
                forward += weight;
        }
        share = forward / std::max(all, 1e-10);
        m_thetaMax = kLargestThetaMax_mrad;
    }
    // Leaves each branch at least three points for interpolation. With n = 100 and an angle that
    // rises to the end, am goes from 100 to 98 and the second branch gets points 98, 99 and 100.
    am = std::clamp(am, 2, n - 2);

    // Per branch the centre-of-mass angle and the energy against the laboratory angle.
    distribution2 cm1(0.0, 1.0, am), energy1(0.0, 1.0, am);
    for (int k = 0; k <= am; ++k) {
        cm1.SetPoint(k, A.GetBin(k), A.GetX(k));
        energy1.SetPoint(k, A.GetBin(k), W.GetBin(k));
    }
    // Point am belongs to both branches, so that they join at the largest angle without a gap.
    distribution2 cm2(0.0, 1.0, n - am), energy2(0.0, 1.0, n - am);
    for (int k = am; k <= n; ++k) {
        cm2.SetPoint(k - am, A.GetBin(k), A.GetX(k));
        energy2.SetPoint(k - am, A.GetBin(k), W.GetBin(k));
    }
    // The second branch is entered with its laboratory angle falling, so the tables are put in
    // ascending order before they are looked up.
    for (distribution2* table : {&cm1, &energy1, &cm2, &energy2}) {
        table->SyncRange();
        table->EnsureAscending();
    }

    // The same on the laboratory grid -thetaMax..+thetaMax (mrad), symmetric about its centre.
    distribution CM[2] = {distribution(-m_thetaMax, m_thetaMax, n), distribution(-m_thetaMax, m_thetaMax, n)};
    distribution En[2] = {distribution(-m_thetaMax, m_thetaMax, n), distribution(-m_thetaMax, m_thetaMax, n)};
    distribution2* cmTable[2] = {&cm1, &cm2};
    distribution2* energyTable[2] = {&energy1, &energy2};
    // The upper half is computed and copied to the lower one: with n = 100, point 60 also fills
    // point 40. The grid is in mrad while the branch tables are in degrees, hence the conversions
    // both ways.
    for (int k = n / 2; k <= n; ++k) {
        const double lab_deg = CM[0].GetX(k) * kDegPerMrad;
        for (int b = 0; b < 2; ++b) {
            const double cm = cmTable[b]->ValueAtOrEdge(lab_deg, 3, false, false) * kMradPerDeg;
            const double e = energyTable[b]->ValueAtOrEdge(lab_deg, 2, false, true);
            CM[b].SetBin(k, cm);
            CM[b].SetBin(n - k, cm);
            En[b].SetBin(k, e);
            En[b].SetBin(n - k, e);
        }
    }

    const double Emin = W.MinValue();
    double Emax = W.MaxValue();
    if (Emax > kLargestEnergy)
        Emax = 100.0;
    if (summarised)
        m_summaries[static_cast<std::size_t>(mode)] = {Emin, m_referenceEnergy, Emax, m_thetaMax};

    // The layers and axis ranges are filled in mode 0 alone; the other modes end with their
    // summary. They still replace the stored angle limit, bodies and excitations that the look-ups
    // below rely on.
    if (mode == 0) {
        // Solid-angle weights dOmega_cm / dOmega_lab = |dtheta_cm/dtheta_lab| sin(theta_cm) / sin(theta_lab).
        distribution J[2] = {distribution(-m_thetaMax, m_thetaMax, n), distribution(-m_thetaMax, m_thetaMax, n)};
        const distribution2* omega = dsigma ? dsigma->GetOmegaDistribution() : nullptr;
        distribution2 omegaCopy(0.0, 1.0, 1);
        if (omega)
            omegaCopy = *omega;
        // The slopes come from the centre-of-mass angle continued through the centre as an odd curve (a
        // product at -theta_lab has the mirrored centre-of-mass angle): the stored curve is mirrored as an
        // even one for the look-ups, and a spline through its kink at 0 has no valid slope near the centre.
        distribution odd(-m_thetaMax, m_thetaMax, n);
        for (int b = 0; b < 2; ++b) {
            // Reflects the curve through its centre point. With a centre of 0, a value of 30
            // becomes -30 on the other side; with a centre of 3142 mrad, a value of 3000 becomes
            // 3284.
            const double centre = CM[b].GetBin(n / 2);
            for (int k = n / 2; k <= n; ++k) {
                odd.SetBin(k, CM[b].GetBin(k));
                odd.SetBin(n - k, 2.0 * centre - CM[b].GetBin(k));
            }
            for (int k = n / 2; k <= n; ++k) {
                double lab = CM[b].GetX(k);
                double cm = CM[b].GetBin(k);
                // The absolute value is needed because the centre-of-mass angle falls with growing
                // laboratory angle on the second branch.
                const double slope = std::fabs(odd.SplineValue(lab, 1, false));
                if (k == n / 2) {
                    // Both angles vanish at the centre on branch 1 (branch 2 sits at 180 degrees, where the
                    // sine vanishes alike): their ratio is the slope.
                    lab = kCentreAngle_mrad;
                    // At such small angles the ratio of the sines equals the slope, so the central
                    // weight comes out as the slope squared: a slope of 2 gives 4.
                    cm = kCentreAngle_mrad * slope;
                }
                const double sinLab = std::sin(lab * 0.001);
                double weight = 0.0;
                if (sinLab > 1e-50)
                    weight = slope * std::sin(cm * 0.001) / sinLab;
                // The look-up takes the stored angle and not cm, which was replaced at the centre;
                // there the second branch must be read near 180 degrees, not near 0.
                if (omega)
                    weight *= omegaCopy.InterpolateAt(CM[b].GetBin(k) * kDegPerMrad, 2, false, true);
                J[b].SetBin(k, weight);
                J[b].SetBin(n - k, weight);
            }
        }

        // Grid corners lie farther out than the largest angle. Cells there get weight 0 and the
        // lowest defined energy of their branch.
        const double outsideEnergy[2] = {En[0].MinDefined(), En[1].MinDefined()};
        for (int j = n / 2; j <= n; ++j)
            for (int i = n / 2; i <= n; ++i) {
                const double x = CM[0].GetX(i), y = CM[0].GetX(j);
                const double r = std::sqrt(x * x + y * y);
                double w[2] = {0.0, 0.0}, e[2] = {outsideEnergy[0], outsideEnergy[1]};
                if (r <= m_thetaMax)
                    for (int b = 0; b < 2; ++b) {
                        w[b] = J[b].ValueAtClamped(r, 2, false, true);
                        e[b] = En[b].ValueAtClamped(r, 3, false, true);
                    }
                // One quarter is computed and mirrored about both axes: with n = 100, cell (60,
                // 70) also fills (40, 70), (40, 30) and (60, 30). Layers 0 and 1 take the weights
                // of the two branches, layers 2 and 3 their energies.
                for (const int cell : {CellIndex(i, j), CellIndex(n - i, j), CellIndex(n - i, n - j),
                                       CellIndex(i, n - j)})
                    for (int b = 0; b < 2; ++b) {
                        m_layers[static_cast<std::size_t>(b)][static_cast<std::size_t>(cell)] = w[b];
                        m_layers[static_cast<std::size_t>(b + 2)][static_cast<std::size_t>(cell)] = e[b];
                    }
            }

        // Branch shares: isotropic in the centre of mass, or from the differential cross section.
        const double splitAngle = kinematics.fragThetaMaxCM;
        // The fraction of the full sphere inside the cone up to the turning angle. For 60 degrees
        // this is 0.25, which leaves 0.75 to the second branch; for 180 degrees the second branch
        // gets nothing.
        double s1 = (1.0 - std::cos(splitAngle * kRadPerDeg)) / 2.0;
        double s2 = 1.0 - s1;
        if (dsigma && s1 < 0.999)
            if (distribution* theta = dsigma->GetThetaDistribution()) {
                s1 = theta->IntegralBetween(0.0, splitAngle, false);
                s2 = theta->IntegralBetween(splitAngle, 180.0, false);
            }
        // The second layer is scaled until the two integrals stand as s2 to s1. With integrals 2
        // and 4 and shares 0.25 and 0.75 the factor is 1.5, which makes the second integral 6,
        // three times the first. A vanishing second integral sets both to 1 to avoid the division.
        double I0 = LayerIntegral(0), I1 = LayerIntegral(1);
        if (I1 < 1e-7)
            I0 = I1 = 1.0;
        // Without a forward branch no ratio can be set.
        if (s1 > 0.0)
            ScaleLayer(1, I0 / I1 * s2 / s1, 1.0);

        m_energy->SetRange(Emin, Emax);
        m_energy->Clear();
        m_axis[0]->SetRange(-m_thetaMax, m_thetaMax);
        m_axis[1]->SetRange(-m_thetaMax, m_thetaMax);
    }
    return share;
}

// Repeats the kinematics at E with the bodies left by the last fill, so a fill has to come first.
// A compound's present excitation energy is read again and stays in m_excitation afterwards.
MatrixKinem::TableSummary MatrixKinem::summariseAt(double E)
{
    if (m_compound)
        m_excitation = m_compound->GetExcitationEnergy();
    ReactionCinematiqueDistribution kinematics(E, m_projectile, m_target, m_primary, m_partner, m_excitation, 0.0,
                                               m_E1, m_E2, m_decay, m_n > 0 ? m_n : -1);
    distribution W(kinematics.FragEnergy());
    return {kinematics.fragThetaMax, W.MinValue(), W.MaxValue()};
}

double MatrixKinem::MaxAngleAtEnergy(double energy)
{
    // For the energy of the last fill, or none given, the stored limit is returned without running
    // the kinematics again.
    if (energy <= 0.0 || energy == m_referenceEnergy)
        return m_thetaMax;
    return summariseAt(energy).thetaMax_deg * kMradPerDeg;
}

double MatrixKinem::EnergyRangeAtEnergy(double energy, int what)
{
    // An energy of 0 or less stands for the beam energy here, which differs from the reference
    // energy if the fill was given its own E. A range of 250 to 310 MeV/u gives 310 for what = 0,
    // 250 for 1 and 60 for other values.
    const TableSummary s = summariseAt(energy > 0.0 ? energy : m_beamEnergy);
    if (what == 0)
        return s.maxEnergy;
    if (what == 1)
        return s.minEnergy;
    return s.maxEnergy - s.minEnergy;
}

} // namespace zefo
