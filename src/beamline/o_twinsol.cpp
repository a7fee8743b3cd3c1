#include "beamline/o_twinsol.h"

#include "beamline/solenoid_matrix.h"
#include "nucdata/Cproj.h"

namespace zefo {

namespace {
constexpr int kSilicon = 14;
constexpr double kAbsorberThickness_mgcm2 = 1.0;
constexpr int kAlongBeamUnit = 3;        // mg/cm2 along the beam
constexpr double kZeroPosition_m = 1e-10;
constexpr double kSecondCurrent_A = 41.0;
constexpr double kThirdCurrent_A = 30.0;
} // namespace

o_twinsol::o_twinsol(const LayerDefaults& defaults)
    : absorber(defaults, kSilicon, kAbsorberThickness_mgcm2, kAlongBeamUnit)
{
    solenoid[1].UseSolenoid = false;
    solenoid[1].Current = kSecondCurrent_A;
    solenoid[2].UseSolenoid = false;
    solenoid[2].Current = kThirdCurrent_A;
    absorberPosition = solenoid[0].GetTotalLength();
    UpdateOffsets();
}

o_twinsol::~o_twinsol() = default;

double o_twinsol::TotalLength() const
{
    double total = 0.0;
    for (const o_solenoid& s : solenoid)
        if (s.UseSolenoid)
            total += s.GetTotalLength();
    return total;
}

void o_twinsol::UpdateOffsets()
{
    double offset = 0.0;
    for (o_solenoid& s : solenoid) {
        s.Offset = offset;
        if (s.UseSolenoid) {
            s.ComputeField();
            offset += s.GetTotalLength();
        }
    }
}

OPTICAL_MATRIX o_twinsol::SolenoidMatrix(int index, double ionMass_u)
{
    if (index < 0 || index >= kSolenoids)
        return OPTICAL_MATRIX();
    o_solenoid& s = solenoid[static_cast<std::size_t>(index)];
    SolenoidTransferMatrix(s, Particle(), ionMass_u, s.Direct, EdgeCorrection, nullptr, -1.0, true);
    return s.matrix;
}

OPTICAL_MATRIX o_twinsol::GlobalMatrix(double position, double ionMass_u)
{
    OPTICAL_MATRIX M;
    if (position >= 0.0 && position <= kZeroPosition_m)
        return M;
    const double total = TotalLength();
    const double excess = position > total ? position - total : 0.0;
    double remaining = position < 0.0 ? total : position;
    for (o_solenoid& s : solenoid) {
        if (!s.UseSolenoid)
            continue;
        SolenoidTransferMatrix(s, Particle(), ionMass_u, s.Direct, EdgeCorrection, &M, remaining, true);
        M = s.matrix;
        remaining -= s.GetTotalLength();
        if (remaining <= 0.0)
            break;
    }
    if (excess > 0.0)
        MATRIX::MultiplyInto(M, SolenoidDriftPiece(excess), M);
    return M;
}

void o_twinsol::assignSystem(const o_twinsol& other)
{
    for (int i = 0; i < kSolenoids; ++i)
        solenoid[static_cast<std::size_t>(i)].Assign(other.solenoid[static_cast<std::size_t>(i)]);
    MiddleAbsorber = other.MiddleAbsorber;
    EdgeCorrection = other.EdgeCorrection;
    MaxDistance = other.MaxDistance;
    Step = other.Step;
    absorber.Assign(other.absorber);
    absorberPosition = other.absorberPosition;
    UpdateOffsets();
}

} // namespace zefo
