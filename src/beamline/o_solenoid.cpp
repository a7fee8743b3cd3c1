#include "beamline/o_solenoid.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kShortestCoil_m = 0.001;
constexpr double kSmallestMAconstant = 1e-10;     // T/A
constexpr double kDefaultElectrodeLength_m = 0.1;
constexpr double kPlaceMargin_m = 0.001;    // the places beside the coil ends lie 1 mm off them
} // namespace

o_solenoid::o_solenoid() { ComputeField(); }

o_solenoid::o_solenoid(const o_solenoid& other) { Assign(other); }

o_solenoid& o_solenoid::operator=(const o_solenoid& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

o_solenoid::~o_solenoid() = default;

void o_solenoid::copySettings(const o_solenoid& other)
{
    UseSolenoid = other.UseSolenoid;
    Direct = other.Direct;
    electrode = other.electrode;
    Current = other.Current;
    BfieldMax = other.BfieldMax;
    state = other.state;
    Bore = other.Bore;
    CoilLength = other.CoilLength;
    EffRadius = other.EffRadius;
    B_inf = other.B_inf;
    FirstHalf = other.FirstHalf;
    SecondHalf = other.SecondHalf;
    Offset = other.Offset;
    CoilStart = other.CoilStart;
    LengthDraw = other.LengthDraw;
    MAconstant = other.MAconstant;
    UseGas = other.UseGas;
    matrix = other.matrix;
}

void o_solenoid::Assign(const o_solenoid& other)
{
    copySettings(other);
    ComputeField();
}

double o_solenoid::CoilStartPosition(bool withOffset) const
{
    return OffsetIf(withOffset) + std::max(FirstHalf - CoilLength / 2.0, 0.0);
}

double o_solenoid::CoilEndPosition(bool withOffset) const
{
    return OffsetIf(withOffset) + FirstHalf + CoilLength / 2.0;
}

double o_solenoid::CoilStartOutside(bool withOffset) const
{
    return OffsetIf(withOffset) + std::max(FirstHalf - CoilLength / 2.0 - kPlaceMargin_m, 0.0);
}

double o_solenoid::CoilStartInside(bool withOffset) const
{
    return OffsetIf(withOffset) + std::max(FirstHalf - CoilLength / 2.0 + kPlaceMargin_m, 0.0);
}

double o_solenoid::Centre(bool withOffset) const { return OffsetIf(withOffset) + FirstHalf; }

double o_solenoid::CoilEnd(bool withOffset) const
{
    return OffsetIf(withOffset) + FirstHalf + CoilLength / 2.0 - kPlaceMargin_m;
}

double o_solenoid::CoilEndOutside(bool withOffset) const
{
    return OffsetIf(withOffset) + FirstHalf + CoilLength / 2.0 + kPlaceMargin_m;
}

double o_solenoid::BlockEnd(bool withOffset) const { return OffsetIf(withOffset) + GetTotalLength(); }

double o_solenoid::Place(int index, bool withOffset) const
{
    switch (index) {
    case 0: return OffsetIf(withOffset);
    case 1: return CoilStartOutside(withOffset);
    case 2: return CoilStartInside(withOffset);
    case 3: return Centre(withOffset);
    case 4: return CoilEnd(withOffset);
    case 5: return CoilEndOutside(withOffset);
    default: return BlockEnd(withOffset);
    }
}

void o_solenoid::ComputeField()
{
    CoilStart = CoilStartPosition(true);

    if (electrode.El_length <= 0.0)
        electrode.El_length = kDefaultElectrodeLength_m;
    const double centre = FirstHalf + electrode.Center;
    const double half = electrode.El_length / 2.0;
    electrode.start = Offset + std::max(centre - half, 0.0);
    electrode.end = Offset + std::min(centre + half, GetTotalLength());

    CoilLength = std::max(CoilLength, kShortestCoil_m);
    MAconstant = std::max(MAconstant, kSmallestMAconstant);
    // Centre field of a finite coil, B(0) = B_inf L / sqrt(R^2 + L^2 / 4) (the on-axis field of AddField).
    const double u = CoilLength / std::sqrt(EffRadius * EffRadius + CoilLength * CoilLength / 4.0);
    if (state == 1) {
        B_inf = MAconstant * Current;
        BfieldMax = u * B_inf;
    } else {
        B_inf = BfieldMax / u;
        Current = B_inf / MAconstant;
    }
}

void o_solenoid::AddField(double z, double r, double& Bz, double& Br, double k) const
{
    const double R = EffRadius;
    r = std::clamp(r, -std::fabs(R), std::fabs(R));
    const double m = z - CoilStart;
    const double n = m - CoilLength;
    const double R2 = R * R;
    const double v = R2 + m * m;
    const double w = R2 + n * n;
    const double sv = std::sqrt(v);
    const double sw = std::sqrt(w);
    const double v15 = v * sv, w15 = w * sw;       // v^1.5, w^1.5
    const double v25 = v15 * v, w25 = w15 * w;     // v^2.5, w^2.5
    const double v35 = v25 * v, w35 = w25 * w;     // v^3.5, w^3.5
    const double g = B_inf * R2;
    const double h = r / 2.0;
    // The on-axis field of a finite current sheet, B0 = B_inf (m / sqrt(R^2 + m^2) - n / sqrt(R^2 + n^2)),
    // and its off-axis expansion Bz = B0 - (r/2)^2 B0'', Br = -(r/2) B0' + (r/2)^3 B0''' / 2:
    // Ref: J. Appl. Phys. 22 (1951) 1091: axially symmetric fields as power series in r.
    const double B0 = B_inf * (m / sv - n / sw);
    Bz += k * (B0 - 3.0 * h * h * g * (n / w25 - m / v25));
    Br += k * (-h * g * (1.0 / v15 - 1.0 / w15)
               + 1.5 * h * h * h * g * ((4.0 * m * m - R2) / v35 - (4.0 * n * n - R2) / w35));
}

} // namespace zefo
