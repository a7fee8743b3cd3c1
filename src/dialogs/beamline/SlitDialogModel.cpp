#include "dialogs/beamline/SlitDialogModel.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "dialogs/beamline/slit_acceptance.h"
#include "numerics/solid_angles.h"

#include <cmath>

namespace zefo {

namespace {
constexpr double kSlitNegligibleDispersion = 0.001;
constexpr int kSlitCoordinateD = 5;
constexpr int kSlitDispersionRows[4] = {0, 2, 1, 3};   // x, y, a, b of the coordinates x, a, y, b, l, d

int slitWholeMm(double value_mm) { return static_cast<int>(value_mm); }

bool onlyOnePlaneOf(const bool (&flags)[2]) { return flags[0] != flags[1]; }
} // namespace

SlitDialogModel::SlitDialogModel(BLOCK& block) : m_block(block), m_optic(AsOptic(&block))
{
    m_pair = block.SlitPair();
    m_pair.Attach(&block.Plane(0).Slit(), &block.Plane(1).Slit());
    for (int p = 0; p < 2; ++p) {
        s_slit_one& s = slit(p);
        m_saved[p].CopyFrom(s);
        s.CopySettings(m_saved[p]);
        slitsUsed[p] = s.IsUsed();
        apertureUsed[p] = s.IsApertureUsed();
        shown[p] = s.IsShown();
        angularUsed[p] = !isMatter() && block.Plane(p).IsAngularAcceptanceUsed();
        angularAcceptance[p] = block.Plane(p).GetAngularAcceptance();
    }
    slitShape = m_pair.slitShape;
    apertureShape = m_pair.apertureShape;
    if (m_optic)
        angularShape = m_optic->GetAngularAcceptanceShape();

    if (const auto* source = AsOptic(PreviousOpticBlock(&block))) {
        const OPTICAL_MATRIX& m = source->CumulativeMatrix();
        for (int i = 0; i < 4; ++i) {
            const double d = m(kSlitDispersionRows[i], kSlitCoordinateD);
            m_dispersion[i] = std::fabs(d) < kSlitNegligibleDispersion ? 0.0 : d;
        }
    }
}

bool SlitDialogModel::isMatter() const { return m_block.IsMatter(); }

bool SlitDialogModel::closesAtOnce() const
{
    const int kind = m_block.GetKind();
    return kind == blockkind::kStripper || kind == blockkind::kWedge || kind == blockkind::kRotate;
}

SlitDialogModel::SliderRange SlitDialogModel::sliderRange(int plane) const
{
    const s_slit_one& s = slit(plane);
    const double width = std::fabs(s.GetLimitB() - s.GetLimitA());
    return {slitWholeMm(s.GetLimitA()), slitWholeMm(s.GetLimitB()), SlitSliderStep(width / 2.0)};
}

SlitDialogModel::Sliders SlitDialogModel::sliders(int plane) const
{
    const s_slit_one& s = slit(plane);
    if (plane == 0)
        return {slitWholeMm(s.GetLeftEdge()), slitWholeMm(s.GetRightEdge())};
    return {slitWholeMm(s.MirrorPosition(s.GetLeftEdge())), slitWholeMm(s.MirrorPosition(s.GetRightEdge()))};
}

double SlitDialogModel::edgeAt(int plane, int position) const
{
    return plane == 0 ? position : slit(plane).MirrorPosition(position);
}

int SlitDialogModel::Poll(const Sliders& x, const Sliders& y)
{
    constexpr int kDraggedUpper = 3;   // a dragged upper edge stops 1 mm above the lower one
    constexpr int kDraggedLower = 2;   // and a dragged lower edge 1 mm below the upper one
    for (int plane = 0; plane < 2; ++plane) {
        const Sliders now = plane == 0 ? x : y;
        const Sliders shownNow = sliders(plane);
        s_slit_one& s = slit(plane);
        if (now.upper != shownNow.upper) {
            s.SetUpperEdge(edgeAt(plane, now.upper), kDraggedUpper);
            return plane;
        }
        if (!s.IsSymmetric() && now.lower != shownNow.lower) {
            s.SetLowerEdge(edgeAt(plane, now.lower), kDraggedLower);
            return plane;
        }
    }
    return -1;
}

void SlitDialogModel::SetConjoint(int plane, bool on) { slit(plane).SetSymmetric(on ? 1 : 0, 0); }

void SlitDialogModel::SetTypedEdge(int plane, bool upper, double value)
{
    if (upper)
        slit(plane).SetUpperEdge(value, 2);
    else
        slit(plane).SetLowerEdge(value, 3);
}

void SlitDialogModel::SetTypedLimit(int plane, bool upper, double value)
{
    if (upper)
        slit(plane).SetUpperLimit(value, 2);
    else
        slit(plane).SetLowerLimit(value, 3);
}

double SlitDialogModel::slitMomentumAcceptance(int plane) const
{
    return SlitMomentumAcceptance(slit(plane).GetWidth(), m_dispersion[plane == 0 ? kXD : kYD]);
}

double SlitDialogModel::angularMomentumAcceptance(int plane) const
{
    return AngularMomentumAcceptance(angularAcceptance[plane], m_dispersion[plane == 0 ? kAD : kBD]);
}

double SlitDialogModel::solidAngle() const
{
    return AcceptanceSolidAngle(angularAcceptance[0], angularAcceptance[1], angularShape);
}

const char* SlitDialogModel::OkRefusal() const
{
    if (slitShape == s_slit_pair::kEllipse && onlyOnePlaneOf(slitsUsed))
        return "frame: Slits";
    if (m_optic && angularShape == s_slit_pair::kEllipse && onlyOnePlaneOf(angularUsed))
        return "frame: Angular Acceptance";
    if (apertureShape == s_slit_pair::kEllipse && onlyOnePlaneOf(apertureUsed))
        return "frame: Apertures";
    return nullptr;
}

void SlitDialogModel::Apply()
{
    m_pair.slitShape = slitShape;
    m_pair.apertureShape = apertureShape;
    if (m_optic)
        m_optic->SetAngularAcceptanceShape(angularShape);
    for (int p = 0; p < 2; ++p) {
        s_slit_one& s = slit(p);
        s.SetUsed(slitsUsed[p]);
        s.SetApertureUsed(apertureUsed[p]);
        s.SetShown(shown[p]);
        m_block.Plane(p).SetAngularAcceptanceUsed(angularUsed[p]);
        m_block.Plane(p).SetAngularAcceptance(angularAcceptance[p]);
    }
    m_block.SlitPair().CopyFrom(m_pair);
}

void SlitDialogModel::Restore()
{
    for (int p = 0; p < 2; ++p)
        slit(p).CopyFrom(m_saved[p]);
}

} // namespace zefo
