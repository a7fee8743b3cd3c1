/*
 * Gives the thickness of a degrader at a position across the beam. ThicknessAt chooses by shape: a
 * wedge goes to the linear formula in WedgeThicknessAt, a loaded profile is interpolated in micron
 * and converted to mg/cm2, and anything else has the central thickness throughout. SetThickness
 * passes a new thickness on to the profile in use, while SetCurvedProfile and SetCustomShape only
 * take ownership of theirs.
 */
#include "beamline/BLOCK_Wedge.h"

#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "numerics/distribution.h"
#include "base/number_text.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kMicronTilted = 2;
constexpr double kMrad = 0.001;   // rad per mrad
constexpr double kMicronPerMm = 1000.0;

// The tilted areal thickness (mg/cm2) of a layer of the material that is the given number of micron thick
// along the beam. A copy of the layer's thickness part does the conversion: it allocates nothing, which
// matters in the Monte Carlo loop.
double tiltedMgCm2OfMicron(const Ctarget& material, double micron)
{
    Ctarget layer(material);
    layer.SetThickness(micron, kMicronTilted);
    return layer.GetThicknessUnit3();
}

} // namespace

BLOCK_Wedge::BLOCK_Wedge(const char* name, int Z, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Compound_CS(blockkind::kWedge, name, Z, insertAfter, line), ClassCalculateForBlock(this)
{
    SetThicknessDefect(kThicknessDefect_percent, 0);
}

BLOCK_Wedge::~BLOCK_Wedge() = default;

void BLOCK_Wedge::SetThickness(double value, int unit)
{
    // The base must store the value first, since ThicknessInUnit below reads it back as tilted
    // micron.
    Ctarget::SetThickness(value, unit);
    // SetThickness of the profile also recomputes its angle, so it must see the profile in use only.
    if (m_shapeKind == kCurvedShape && m_curved && m_curved->isLoaded())
        m_curved->SetThickness(ThicknessInUnit(kMicronTilted));
    else if (m_shapeKind == kCustomShape && m_custom && m_custom->isLoaded())
        m_custom->SetThickness(ThicknessInUnit(kMicronTilted));
}

const CurvedProfileBase* BLOCK_Wedge::activeProfile() const
{
    // A profile counts only when its shape is selected and it is loaded; otherwise the result is
    // null and callers use their fallback.
    if (m_shapeKind == kCurvedShape && m_curved && m_curved->isLoaded())
        return m_curved.get();
    if (m_shapeKind == kCustomShape && m_custom && m_custom->isLoaded())
        return m_custom.get();
    return nullptr;
}

double BLOCK_Wedge::ThicknessAt(double x_mm, double y_mm)
{
    const double t0 = GetThicknessUnit3();
    // Orientation 1 mirrors a profile in x only. The flip comes before the coordinate is chosen,
    // so a y position in plane 1 is not affected.
    if (m_orientation == 1 && m_shapeKind != kWedgeShape)
        x_mm = -x_mm;
    // y is used only in plane 1 and when it was given; otherwise x is the position.
    const double p = (y_mm != kMissingValue && m_plane == 1) ? y_mm : x_mm;

    if (m_shapeKind == kWedgeShape)
        return WedgeThicknessAt(*this, p, kMissingValue);
    if (const CurvedProfileBase* profile = activeProfile()) {
        distribution& thickness = *profile->thicknessDistribution();
        // A position beyond the profile takes the value at its nearest edge.
        const double v = thickness.Interpolate(std::clamp(p, thickness.Low(), thickness.High()), 3, false);
        if (v == 0.0)
            return 0.0;
        const double t = tiltedMgCm2OfMicron(Material(), v);
        // Carries a negative central thickness over to the profile's value when the orientation is
        // above 0.
        return t0 < 0.0 && m_orientation > 0 ? -t : t;
    }
    return t0;
}

double BLOCK_Wedge::WedgeAngle() const
{
    if (m_shapeKind == kWedgeShape)
        return m_wedgeAngle_mrad;
    const CurvedProfileBase* profile = activeProfile();
    return profile ? profile->angle_mrad() : 0.0;
}

void BLOCK_Wedge::SetCurvedProfile(std::unique_ptr<CurvedProfile> profile) { m_curved = std::move(profile); }

void BLOCK_Wedge::SetCustomShape(std::unique_ptr<CustomShape> shape) { m_custom = std::move(shape); }

void BLOCK_Wedge::setFileName(std::optional<std::string>& name, const char* text)
{
    // Reset first, so null, empty text or text starting with a line break leaves no name.
    // Otherwise the first line is kept: "a.txt\nb" gives "a.txt".
    name.reset();
    if (!text)
        return;
    std::string_view rest(text);
    rest = rest.substr(0, rest.find('\n'));
    if (!rest.empty())
        name.emplace(rest);
}

const char* WedgeAngleModeName(int mode, bool shortForm)
{
    static const char* const kLong[] = {"Achromatic", "Monochromatic", "User-defined"};
    static const char* const kShort[] = {"Achr", "Mono", "User"};
    if (mode < 0 || mode > 2)
        return "";
    return shortForm ? kShort[mode] : kLong[mode];
}

const char* WedgeShapeKindName(int kind, bool shortForm)
{
    static const char* const kLong[] = {"Wedge degrader", "Homogeneous", "Curved profile", "Custom shape"};
    static const char* const kShort[] = {"Wedge", "Homogns", "Curved", "Custom"};
    if (kind < 0 || kind > 3)
        return "";
    return shortForm ? kShort[kind] : kLong[kind];
}

double WedgeThicknessAt(const BLOCK_Compound& block, double p_mm, double angle_mrad)
{
    // The missing mark asks for the block's own angle. The kind test protects the cast, and other
    // blocks get angle 0, which means the same thickness everywhere.
    if (angle_mrad == kMissingValue) {
        const bool wedge = block.GetKind() == blockkind::kWedge;
        angle_mrad = wedge ? static_cast<const BLOCK_Wedge&>(block).WedgeAngle() : 0.0;
    }
    const double t0 = block.GetThicknessUnit3();
    // A block without thickness stays at zero at every position, whatever its angle.
    if (t0 == 0.0)
        return 0.0;
    // The position across the wedge, read as micron along the beam, in the material's tilted mg/cm2.
    const double across = tiltedMgCm2OfMicron(block.Material(), kMicronPerMm * p_mm);
    // Example: 10 mrad at p = 5 mm adds tan(0.01) * 5000, about 50 micron of material, to the
    // central thickness; at p = -5 mm the same amount is taken away.
    return t0 + std::tan(angle_mrad * kMrad) * across;
}

} // namespace zefo
