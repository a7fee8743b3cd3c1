#include "beamline/G_twinsol.h"
#include "base/missing_value.h"

#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "numerics/units.h"
#include "options/Options.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {
constexpr int kArgon = 18;
constexpr int kArgonN = 22;
constexpr double kDefaultEnergy_MeVu = 10.0;

constexpr int kStepsPerPoint = 20;
constexpr double kMetresPerMm = 0.001;
constexpr double kRadPerMrad = 0.001;
constexpr double kMradPerRad = 1000.0;
constexpr double kSecondsPerNs = 1e-9;
constexpr double kSpeedOfLight_ms = units::kSpeedOfLight_ms;
constexpr double kInverseSpeedOfLight = 3.3356409519815204e-9;   // s/m
// Charge-to-mass ratio of one elementary charge per atomic mass unit, C/kg, as the trace has always used it
// (the exact e / u is 9.6485e7).
constexpr double kChargePerMass = 96468607.0;
constexpr double kAxisGuard_m = 1e-8;   // keeps x / r finite on the axis

// Three plain doubles: the trace's inner loop works on positions, velocities and fields by value.
struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double norm(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Writes the value at index i when the distribution has that point.
void record(distribution& d, int i, double value)
{
    if (i <= d.GetNumberOfBins())
        d.SetBin(i, value);
}

// The ray at output point i: position (mm), angles (mrad), beta, time of flight (ns) and the fields (T).
void recordPoint(int i, const Vec3& p, const Vec3& v, double time_ns, double Br, double Bz, distribution& xOut,
                 distribution& aOut, distribution& yOut, distribution& bOut, distribution& betaOut,
                 distribution& timeOut, distribution& BrOut, distribution& BzOut)
{
    record(xOut, i, p.x / kMetresPerMm);
    record(yOut, i, p.y / kMetresPerMm);
    record(aOut, i, std::atan(v.x / v.z) * kMradPerRad);
    record(bOut, i, std::atan(v.y / v.z) * kMradPerRad);
    record(betaOut, i, norm(v) * kInverseSpeedOfLight);
    record(timeOut, i, time_ns);
    record(BrOut, i, Br);
    record(BzOut, i, Bz);
}
} // namespace

G_twinsol::G_twinsol(const LayerDefaults& defaults)
    : o_twinsol(defaults), particle(kArgon, kArgonN, kArgon, kDefaultEnergy_MeVu, 1.0, Cproj::kEnA)
{
    ZmQ = particle.GetZ() - particle.GetQ();
}

G_twinsol::~G_twinsol() = default;

void G_twinsol::Assign(const G_twinsol& other)
{
    assignSystem(other);
    particle.Assign(other.particle);
    beamSigmas.Assign(other.beamSigmas);
    initialRay.Assign(other.initialRay);
    systemMatrix = other.systemMatrix;
    ZmQ = other.ZmQ;
}

int G_twinsol::TraceRay(const Options& options, NuclearData& data, distribution& xOut, distribution& aOut,
                        distribution& yOut, distribution& bOut, distribution& betaOut, distribution& timeOut,
                        distribution& BrOut, distribution& BzOut)
{
    double Q = particle.GetQ();
    const double mass_u = particle.GetIonMass(data, options.option);
    double qm = Q / mass_u * kChargePerMass;

    const double tanA = std::tan(initialRay(kCoordA, 0) * kRadPerMrad);
    const double tanB = std::tan(initialRay(kCoordB, 0) * kRadPerMrad);
    const double speed0 = BetaFromEnergyPerNucleon(particle.GetEnergy()) * kSpeedOfLight_ms;
    Vec3 v;
    v.z = speed0 / std::sqrt(tanA * tanA + tanB * tanB + 1.0);
    v.x = v.z * tanA;
    v.y = v.z * tanB;
    Vec3 p{initialRay(kCoordX, 0) * kMetresPerMm, initialRay(kCoordY, 0) * kMetresPerMm, 0.0};
    Vec3 dv;
    double time_ns = 0.0;
    bool absorberCrossed = false;

    const double dz = Step;
    const int steps = kStepsPerPoint * xOut.GetNumberOfBins();
    const auto magneticField = [this](double z, double r, double& Bz, double& Br) {
        Bz = Br = 0.0;
        for (const o_solenoid& s : solenoid)
            if (s.UseSolenoid)
                s.AddField(z, r, Bz, Br, s.Direct);
    };
    // Point 0 is the entrance as the ray starts there; step j (1 .. 20 n) carries it from (j - 1) dz to
    // j dz, so that point i holds the ray, its time of flight and the fields of its last step at 20 i dz.
    for (int j = 0; j <= steps; ++j) {
        double Bz = 0.0, Br = 0.0;
        if (j == 0) {
            magneticField(0.0, std::sqrt(p.x * p.x + p.y * p.y), Bz, Br);
            recordPoint(0, p, v, time_ns, Br, Bz, xOut, aOut, yOut, bOut, betaOut, timeOut, BrOut, BzOut);
            continue;
        }
        const Vec3 vm{v.x + dv.x / 2.0, v.y + dv.y / 2.0, v.z + dv.z / 2.0};
        if (!(vm.z > 0.0))
            return kTurnedBack;
        const double dt = dz / vm.z;

        // The fields at the middle of the step along the axis.
        const double fz = p.z + dz / 2.0;
        const double r = std::sqrt(p.x * p.x + p.y * p.y);
        const double P = 1.0 / (r + kAxisGuard_m);
        magneticField(fz, r, Bz, Br);
        const Vec3 B{Br * p.x * P, Br * p.y * P, Bz};
        Vec3 E;
        for (int i = 0; i < kSolenoids; ++i) {
            const o_solenoid& s = solenoid[static_cast<std::size_t>(i)];
            if (!s.UseSolenoid || !s.electrode.Use)
                continue;
            const double Er = s.electrode.RadialField(r, fz);
            if (Er == kMissingValue)
                return kMissingValue * (i + 1);
            if (Er != o_electrode::kOutsideSpan)
                E = {Er * p.x * P, Er * p.y * P, 0.0};
        }

        // The relativistic equation of motion solved for the acceleration:
        // Ref: J. D. Jackson, Classical Electrodynamics, 3rd ed. (Wiley, 1999) ch. 12: a = q / (gamma m)
        // (E + v x B - v (v . E) / c^2).
        const Vec3 f = cross(vm, B);
        const double vm2 = vm.x * vm.x + vm.y * vm.y + vm.z * vm.z;
        const double c2 = kSpeedOfLight_ms * kSpeedOfLight_ms;
        const double qmGamma = qm * std::sqrt(std::max(1.0 - vm2 / c2, 0.0));   // q / (gamma m)
        const double vE = (vm.x * E.x + vm.y * E.y + vm.z * E.z) / c2;
        const Vec3 acc{qmGamma * (f.x + E.x - vm.x * vE), qmGamma * (f.y + E.y - vm.y * vE),
                       qmGamma * (f.z + E.z - vm.z * vE)};
        const double half = dt * dt / 2.0;
        const Vec3 step{vm.x * dt + acc.x * half, vm.y * dt + acc.y * half, vm.z * dt + acc.z * half};
        p.x += step.x;
        p.y += step.y;
        // The axial position follows from the step count, so that rounding never builds up along the axis.
        p.z = j * dz;
        const double speed = norm(v);
        time_ns += std::sqrt(step.x * step.x + step.y * step.y + dz * dz) / (speed * kSecondsPerNs);
        dv = {acc.x * dt, acc.y * dt, acc.z * dt};
        v = {v.x + dv.x, v.y + dv.y, v.z + dv.z};

        if (MiddleAbsorber && !absorberCrossed && p.z > absorberPosition) {
            const double s = norm(v);
            const double path_mgcm2 = absorber.GetThicknessUnit3() * s / v.z;
            const double E0 = EnergyPerNucleonFromBeta(s * kInverseSpeedOfLight);
            const double E1 = EnergyAfterMaterial(options, data, particle, E0, absorber, path_mgcm2);
            if (E1 <= 0.0)
                return kStoppedInAbsorber;
            const double scale = BetaFromEnergyPerNucleon(E1) * kSpeedOfLight_ms / s;
            v = {v.x * scale, v.y * scale, v.z * scale};
            const int q = particle.GetZ() - ZmQ;
            Q = q > 0 ? q : 1;
            qm = Q / mass_u * kChargePerMass;
            absorberCrossed = true;
        }

        if (j % kStepsPerPoint == 0)
            recordPoint(j / kStepsPerPoint, p, v, time_ns, Br, Bz, xOut, aOut, yOut, bOut, betaOut, timeOut, BrOut,
                        BzOut);
    }
    return kThrough;
}

} // namespace zefo
