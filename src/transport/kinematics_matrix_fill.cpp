// The fill of the reaction-kinematics matrix from the two-body kinematics of a reaction or of a fission
// decay, and the look-ups of the same bodies at other energies.
#include "transport/kinematics_matrix_fill.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "nucdata/Cproj.h"
#include "nucdata/DifCcross.h"
#include "numerics/DistributionDebugLog.h"
#include "numerics/NumericServices.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "transport/CalculationContext.h"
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

// The matrix's fill record in hand during a fill, written back on every way out.
struct RecordInHand {
    explicit RecordInHand(MatrixKinem& m) : matrix(m), record(m.GetFillRecord()) {}
    ~RecordInHand() { matrix.SetFillRecord(record); }
    RecordInHand(const RecordInHand&) = delete;
    RecordInHand& operator=(const RecordInHand&) = delete;
    MatrixKinem& matrix;
    MatrixKinem::FillRecord record;
};

// The kinematics of the stored products at energy E (MeV/u) on the matrix's bins: its largest angle
// (degrees) and energy range, as the tables of the reaction at E give them. The excitation of the decaying
// system is refreshed from the compound first.
TwoBodyEjectileSummary summariseAt(const CalculationContext& context, MatrixKinem& matrix, double E)
{
    MatrixKinem::FillRecord r = matrix.GetFillRecord();
    if (r.compound) {
        r.excitation = r.compound->GetExcitationEnergy();
        matrix.SetFillRecord(r);
    }
    const int n = matrix.GetNumberOfBins();
    return SummariseEjectileTables(context.nuclear, context.options.option, E, r.projectile, r.target, r.primary,
                                   r.partner, r.excitation, 0.0, r.E1, r.E2, r.decay,
                                   n > 0 ? n : context.options.CurrentDistributionPoints);
}

} // namespace

const Celement* CurrentFragment(const LineSetup& setup, const MatrixKinem& matrix)
{
    if (matrix.GetCompound())
        return matrix.GetCompound();
    return setup.projectile.get();
}

double FillMatrixKinem(const CalculationContext& context, MatrixKinem& matrix, const Celement& F,
                       const FissileNucleus* C, DifCcross* dsigma, double E, double Ex, bool split, int mode)
{
    const LineSetup& line = context.setup;
    const BLOCK_Cible* targetBlock = context.line().TargetBlock();
    if (!line.projectile || !targetBlock)
        return 0.0;
    KinematicsMatrixSetting setting;
    setting.projectile = *line.projectile;
    setting.projectileEnergy = line.projectile->GetEnergy();
    setting.target.SetFromCompound(targetBlock->Material());
    setting.options = &context.options;
    setting.nuclear = &context.nuclear;
    return FillMatrixKinem(matrix, setting, F, C, dsigma, E, Ex, split, mode);
}

double FillMatrixKinem(MatrixKinem& matrix, const KinematicsMatrixSetting& setting, const Celement& F,
                       const FissileNucleus* C, DifCcross* dsigma, double E, double Ex, bool split, int mode)
{
    RecordInHand hand(matrix);
    MatrixKinem::FillRecord& r = hand.record;
    const bool summarised = mode >= 0 && mode < MatrixKinem::kModes;
    if (summarised)
        r.summaries[static_cast<std::size_t>(mode)].minEnergy = -777.0;
    r.referenceEnergy = E > 0.0 ? E : setting.projectileEnergy;
    r.compound = C;
    r.excitation = Ex;
    const Options& options = *setting.options;

    // The second body of the exit channel.
    Celement T(setting.target.GetZ(), setting.target.GetN(), 0, 0);
    const Celement& projectile = C ? static_cast<const Celement&>(*C) : setting.projectile;
    const int Zr = C ? C->GetZ() - F.GetZ() : setting.projectile.GetZ() + T.GetZ() - F.GetZ();
    const int Ar = C ? C->GetA() - F.GetA() : setting.projectile.GetA() + T.GetA() - F.GetA();
    const int Nr = Ar - Zr;
    if (Zr < 0 || Nr < 0)
        return 0.0;
    r.final = F;
    r.primary = F;
    r.partner = Celement(Zr, Nr, 0, 0);
    r.E1 = r.E2 = 0.0;
    if (split && C) {
        const FissionPairExcitations pair =
            FissionFragmentExcitations(setting, F, r.referenceEnergy, Ex, *C, false);
        if (pair.result < 0.0)
            return 0.0;
        if (pair.result > 0.0) {
            r.primary = pair.primary;
            r.partner = pair.partner;
            r.E1 = pair.E1;
            r.E2 = pair.E2;
        }
    }
    const double spread = options.option.Fission_FisEXsigma;
    if (mode == 3) {
        r.E1 += spread;
        r.E2 += spread;
    } else if (mode == 4) {
        r.E1 = std::max(0.0, r.E1 - spread);
        r.E2 = std::max(0.0, r.E2 - spread);
    }
    if (C) {
        const auto bareMass = [&](const Celement& n) {
            return n.GetBareIonMass(*setting.nuclear, options.option);
        };
        const double available =
            (bareMass(*C) - bareMass(r.primary) - bareMass(r.partner)) * kMeVPerU + Ex - r.E1 - r.E2;
        if (!(available > 0.0))
            return 0.0;
    }

    matrix.Allocate(options.CurrentDistributionPoints);
    const int n = matrix.GetNumberOfBins();
    if (n < 4)
        return 0.0;
    if (dsigma) {
        r.excitation = 0.0;
        r.E1 = dsigma->GetExcitation1();
        r.E2 = dsigma->GetExcitation2();
    }
    r.projectile = projectile;
    r.target = T;
    r.beamEnergy = setting.projectileEnergy;
    r.decay = C != nullptr;

    ReactionCinematiqueDistribution kinematics(*setting.nuclear, options.option, r.referenceEnergy, r.projectile,
                                               r.target, r.primary, r.partner, r.excitation, 0.0, r.E1, r.E2,
                                               r.decay, n);
    distribution A(kinematics.FragAngle());    // laboratory angle (deg) per centre-of-mass angle (deg)
    distribution W(kinematics.FragEnergy());   // energy per nucleon (MeV/u) per centre-of-mass angle

    // The largest laboratory angle, the exact one as at every other energy (MaxAngleAtEnergy): an interior
    // maximum (inverse kinematics) lies between two points of the table, above the larger by up to 1.6 %
    // on 64 points near 90 degrees. The branch tables meet at the table's largest point am; the grid's
    // cells between it and the edge at thetaMax take the tables' end values. Products beyond 90 degrees
    // fly backwards and are not kept.
    int am = A.ArgMax();
    r.thetaMax = kinematics.fragThetaMax * kMradPerDeg;
    double share = 1.0;
    if (r.thetaMax > MatrixKinem::kLargestThetaMax_mrad) {
        double forward = 0.0, all = 0.0;
        for (int k = 0; k <= n; ++k) {
            const double weight = std::sin(A.GetX(k) * kRadPerDeg);
            all += weight;
            if (A.GetBin(k) < 90.0)
                forward += weight;
        }
        share = forward / std::max(all, 1e-10);
        r.thetaMax = MatrixKinem::kLargestThetaMax_mrad;
    }
    am = std::clamp(am, 2, n - 2);

    const double Emin = W.MinValue();
    double Emax = W.MaxValue();
    if (Emax > kLargestEnergy)
        Emax = 100.0;
    if (summarised)
        r.summaries[static_cast<std::size_t>(mode)] = {Emin, r.referenceEnergy, Emax, r.thetaMax};

    if (mode == 0) {
        // Every cell, both angle axes and the spectrum's grid are written below: a rebuild of the cells an
        // earlier fragment's energies were carried to is of no use any more.
        matrix.DropWaitingRebuild();
        // The matrix itself (the summaries need none of this): per branch the centre-of-mass angle and the
        // energy against the laboratory angle.
        distribution2 cm1(0.0, 1.0, am), energy1(0.0, 1.0, am);
        for (int k = 0; k <= am; ++k) {
            cm1.SetPoint(k, A.GetBin(k), A.GetX(k));
            energy1.SetPoint(k, A.GetBin(k), W.GetBin(k));
        }
        distribution2 cm2(0.0, 1.0, n - am), energy2(0.0, 1.0, n - am);
        for (int k = am; k <= n; ++k) {
            cm2.SetPoint(k - am, A.GetBin(k), A.GetX(k));
            energy2.SetPoint(k - am, A.GetBin(k), W.GetBin(k));
        }
        for (distribution2* table : {&cm1, &energy1, &cm2, &energy2}) {
            table->SyncRange();
            table->EnsureAscending();
        }

        // The same on the laboratory grid -thetaMax..+thetaMax (mrad), symmetric about its centre.
        const double edge = r.thetaMax;
        distribution CM[2] = {distribution(-edge, edge, n), distribution(-edge, edge, n)};
        distribution En[2] = {distribution(-edge, edge, n), distribution(-edge, edge, n)};
        distribution2* cmTable[2] = {&cm1, &cm2};
        distribution2* energyTable[2] = {&energy1, &energy2};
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

        // Solid-angle weights dOmega_cm / dOmega_lab = |dtheta_cm/dtheta_lab| sin(theta_cm) / sin(theta_lab).
        distribution J[2] = {distribution(-edge, edge, n), distribution(-edge, edge, n)};
        const distribution2* omega = dsigma ? dsigma->GetOmegaDistribution() : nullptr;
        distribution2 omegaCopy(0.0, 1.0, 1);
        if (omega)
            omegaCopy = *omega;
        // The slopes come from the centre-of-mass angle continued through the centre as an odd curve (a
        // product at -theta_lab has the mirrored centre-of-mass angle): the stored curve is mirrored as an
        // even one for the look-ups, and a spline through its kink at 0 has no valid slope near the centre.
        distribution odd(-r.thetaMax, r.thetaMax, n);
        for (int b = 0; b < 2; ++b) {
            const double centre = CM[b].GetBin(n / 2);
            for (int k = n / 2; k <= n; ++k) {
                odd.SetBin(k, CM[b].GetBin(k));
                odd.SetBin(n - k, 2.0 * centre - CM[b].GetBin(k));
            }
            for (int k = n / 2; k <= n; ++k) {
                double lab = CM[b].GetX(k);
                double cm = CM[b].GetBin(k);
                const double slope = std::fabs(odd.SplineValue(lab, 1, false));
                if (k == n / 2) {
                    // Both angles vanish at the centre on branch 1 (branch 2 sits at 180 degrees, where the
                    // sine vanishes alike): their ratio is the slope.
                    lab = kCentreAngle_mrad;
                    cm = kCentreAngle_mrad * slope;
                }
                const double sinLab = std::sin(lab * 0.001);
                double weight = 0.0;
                if (sinLab > 1e-50)
                    weight = slope * std::sin(cm * 0.001) / sinLab;
                if (omega)
                    weight *= omegaCopy.InterpolateAt(CM[b].GetBin(k) * kDegPerMrad, 2, false, true);
                J[b].SetBin(k, weight);
                J[b].SetBin(n - k, weight);
            }
        }

        const double outsideEnergy[2] = {En[0].MinDefined(), En[1].MinDefined()};
        for (int j = n / 2; j <= n; ++j)
            for (int i = n / 2; i <= n; ++i) {
                const double x = CM[0].GetX(i), y = CM[0].GetX(j);
                const double radius = std::sqrt(x * x + y * y);
                double w[2] = {0.0, 0.0}, e[2] = {outsideEnergy[0], outsideEnergy[1]};
                if (radius <= r.thetaMax)
                    for (int b = 0; b < 2; ++b) {
                        w[b] = J[b].ValueAtClamped(radius, 2, false, true);
                        e[b] = En[b].ValueAtClamped(radius, 3, false, true);
                    }
                for (const int cell : {matrix.CellIndex(i, j), matrix.CellIndex(n - i, j),
                                       matrix.CellIndex(n - i, n - j), matrix.CellIndex(i, n - j)})
                    for (int b = 0; b < 2; ++b) {
                        matrix.Layer(b)[static_cast<std::size_t>(cell)] = w[b];
                        matrix.Layer(b + 2)[static_cast<std::size_t>(cell)] = e[b];
                    }
            }

        // The cells' angles, before anything integrates over them: the axes a matrix kept from its last fill
        // are another fragment's, and would make this one's branch shares depend on it.
        matrix.AngleAxis(0)->SetRange(-r.thetaMax, r.thetaMax);
        matrix.AngleAxis(1)->SetRange(-r.thetaMax, r.thetaMax);

        // Branch shares: isotropic in the centre of mass, or from the differential cross section.
        const double splitAngle = kinematics.fragThetaMaxCM;
        double s1 = (1.0 - std::cos(splitAngle * kRadPerDeg)) / 2.0;
        double s2 = 1.0 - s1;
        if (dsigma && s1 < 0.999)
            if (distribution* theta = dsigma->GetThetaDistribution()) {
                s1 = theta->IntegralBetween(0.0, splitAngle, false);
                s2 = theta->IntegralBetween(splitAngle, 180.0, false);
            }
        double I0 = matrix.LayerIntegral(0), I1 = matrix.LayerIntegral(1);
        if (I1 < 1e-7)
            I0 = I1 = 1.0;
        // Without a forward branch no ratio can be set.
        if (s1 > 0.0)
            matrix.ScaleLayer(1, I0 / I1 * s2 / s1, 1.0);

        matrix.GetDistribution()->SetRange(Emin, Emax);
        matrix.GetDistribution()->Clear();
    }
    return share;
}

double MaxAngleAtEnergy(const CalculationContext& context, MatrixKinem& matrix, double energy)
{
    if (energy <= 0.0 || energy == matrix.GetReferenceEnergy())
        return matrix.GetThetaMax();
    // Held at the matrix's own cap (products beyond 90 degrees are not kept), so that the angle runs on
    // through the reference energy also where the products fly backwards.
    return std::min(summariseAt(context, matrix, energy).thetaMax * kMradPerDeg,
                    MatrixKinem::kLargestThetaMax_mrad);
}

double EnergyRangeAtEnergy(const CalculationContext& context, MatrixKinem& matrix, double energy, int what)
{
    const TwoBodyEjectileSummary s =
        summariseAt(context, matrix, energy > 0.0 ? energy : matrix.GetFillRecord().beamEnergy);
    if (what == 0)
        return s.maxEnergy;
    if (what == 1)
        return s.minEnergy;
    return s.maxEnergy - s.minEnergy;
}

KinematicEnergySpan EnergySpanAtEnergy(const CalculationContext& context, MatrixKinem& matrix, double energy)
{
    const TwoBodyEjectileSummary s =
        summariseAt(context, matrix, energy > 0.0 ? energy : matrix.GetFillRecord().beamEnergy);
    return {s.minEnergy, s.maxEnergy};
}

void WriteKinematicsSpectrum(const CalculationContext& context, const MatrixKinem& matrix, int layer,
                             bool scale)
{
    if (DistributionDebugOn(context.options, context.numerics))
        matrix.WriteSpectrumFile(context.options.paths.folderSpectra,
                                 context.numerics.kinematicsSpectrumCounter, layer, scale);
}

void WriteKinematicsEnergies(const CalculationContext& context, MatrixKinem& matrix)
{
    if (DistributionDebugOn(context.options, context.numerics))
        matrix.WriteEnergyFile(context.options.paths.folderSpectra, context.numerics.kinematicsEnergyCounter);
}

} // namespace zefo
