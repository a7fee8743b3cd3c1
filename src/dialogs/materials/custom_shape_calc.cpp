#include "dialogs/materials/custom_shape_calc.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Component.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/CustomShape.h"
#include "beamline/LineSetup.h"
#include "beamline/wedge_angle.h"
#include "dialogs/materials/wedge_angle_scan.h"
#include "nucdata/Compound.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "numerics/polynomial_fit.h"
#include "platform/user_hooks.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kShapeTiltedMicron = 2;
constexpr int kShapeTiltedMm = 6;
constexpr int kShapeTiltedGcm2 = 7;
constexpr double kShapeOpenEdge_mm = 1000.0;
constexpr double kShapeFallbackAngle_mrad = 0.1;

// The transport of the program's line: the working fragment is a copy of the setting fragment.
class LineCustomShapeTransport final : public CustomShapeTransport {
public:
    explicit LineCustomShapeTransport(const CalculationContext& context) : m_context(context) {}

    bool Begin(BLOCK& lastBlock, int plane) override
    {
        m_fragment = WorkingSettingFragment(m_context);
        m_last = &lastBlock;
        m_plane = plane;
        return m_fragment != nullptr;
    }

    CustomShapePoint Measure() override
    {
        CustomShapePoint p;
        Ccalc& f = *m_fragment;
        TransportFragment(m_context, f, nullptr, nullptr, 0, 1, 1);
        if (!(f.GetValue(Ccalc::kTotalTransmission) > 0.0))
            return p;
        p.transmitted = true;
        if (distribution* x = m_last->Plane(m_plane).PositionAfterSlits()) {
            p.positionMax = x->PeakCentroid(1);
            p.positionMean = x->RecomputeMean();
            p.positionSigma = x->RecomputeSigma();
        }
        if (distribution* momentum = m_last->MomentumDistribution(BLOCK::kOutgoingMomentum)) {
            distribution energy(0.0, 1.0, momentum->GetNumberOfBins());
            BuildEnergyDistributionFromMomentum(m_context.options, m_context.nuclear, f, *momentum, energy);
            p.energyMax = energy.PeakCentroid(1);
            p.energyMean = energy.RecomputeMean();
            p.energySigma = energy.RecomputeSigma();
        }
        return p;
    }

    void End() override { m_fragment.reset(); }

private:
    CalculationContext m_context;
    BLOCK* m_last = nullptr;
    int m_plane = 0;
    std::unique_ptr<Ccalc> m_fragment;
};

double figureOf(const CustomShapePoint& p, int k)
{
    switch (k) {
    case kResultPositionMean: return p.positionMean;
    case kResultPositionMax: return p.positionMax;
    case kResultPositionSigma: return p.positionSigma;
    case kResultEnergyMean: return p.energyMean;
    case kResultEnergyMax: return p.energyMax;
    default: return p.energySigma;
    }
}

void setFigure(CustomShapePoint& p, int k, double v)
{
    switch (k) {
    case kResultPositionMean: p.positionMean = v; break;
    case kResultPositionMax: p.positionMax = v; break;
    case kResultPositionSigma: p.positionSigma = v; break;
    case kResultEnergyMean: p.energyMean = v; break;
    case kResultEnergyMax: p.energyMax = v; break;
    default: p.energySigma = v; break;
    }
}

CustomShapePoint missingPoint()
{
    CustomShapePoint p;
    for (int k = 0; k < kResultThickness; ++k)
        setFigure(p, k, kMissingValue);
    return p;
}

} // namespace

std::unique_ptr<CustomShapeTransport> ProgramCustomShapeTransport(const CalculationContext& context)
{
    return std::make_unique<LineCustomShapeTransport>(context);
}

// What a calculation changes on the wedge, given back however it ends (ESC and errors included).
class CustomShapeCalculation::Preparation {
public:
    Preparation(BLOCK_Wedge& wedge, int plane, CustomShapeTransport& transport, const char* caption)
        : m_wedge(wedge), m_slit(wedge.Plane(plane).Slit()), m_keptSlit(m_slit), m_material(wedge.Material()),
          m_angle(wedge.GetWedgeAngle()), m_kind(wedge.GetShapeMode()), m_transport(transport)
    {
        Hooks().progressStart(caption);
    }
    ~Preparation()
    {
        m_transport.End();
        m_wedge.Material() = m_material;
        m_wedge.SetShapeKind(m_kind);
        m_wedge.SetWedgeAngle(m_angle);
        m_slit.CopyFrom(m_keptSlit);
        Hooks().progressStop();
    }
    Preparation(const Preparation&) = delete;
    Preparation& operator=(const Preparation&) = delete;

private:
    BLOCK_Wedge& m_wedge;
    s_slit_one& m_slit;
    s_slit_one m_keptSlit;
    Compound m_material;
    double m_angle;
    int m_kind;
    CustomShapeTransport& m_transport;
};

CustomShapeCalculation::CustomShapeCalculation(BLOCK_Wedge_Dlg& geometry, CustomShape& working)
    : m_geometry(geometry), m_wedge(geometry.wedge), m_working(working)
{
}

CustomShapeCalculation::~CustomShapeCalculation() = default;

void CustomShapeCalculation::FreeResults()
{
    for (auto& r : m_results)
        r.reset();
}

int CustomShapeCalculation::findCentre() const
{
    const distribution& t = *m_working.thicknessDistribution();
    const int n = t.GetNumberOfBins();
    const double bin = std::floor((0.0 - t.GetXMin()) / t.GetStep());
    return std::isfinite(bin) ? static_cast<int>(std::clamp(bin, 0.0, static_cast<double>(n))) : 0;
}

bool CustomShapeCalculation::outsideSlits(double x_mm) const
{
    return x_mm < m_geometry.lowerSlit_mm || x_mm > m_geometry.upperSlit_mm;
}

void CustomShapeCalculation::setNarrowSlit(double centre_mm)
{
    s_slit_one& slit = m_wedge.Plane(m_geometry.plane).Slit();
    slit.CenterAt(centre_mm);
}

// Steps 1 to 5 of both calculations: the last block, the formula angles, the guard, the narrow slit, the
// transport through the centre and the result curves. false when nothing can be carried.
bool CustomShapeCalculation::prepare(CustomShapeTransport& transport, const char* caption)
{
    stopped = false;
    centralTransmitted = false;
    if (!m_wedge.GetReferenceName()) {
        MessageBox(kAttentionCaption, "Choose the Last block for calculation!", MB_ICONINFORMATION);
        return false;
    }
    BLOCK* last = m_wedge.FindReferenceBlock();
    if (!last) {
        MessageBox("No setting block", "Fault settings!", MB_ICONSTOP);
        return false;
    }
    m_geometry.lastBlock = last;
    CalculateWedgeAngle(formulaAchromatic_mrad, formulaMonochromatic_mrad, m_geometry);

    m_preparation = std::make_unique<Preparation>(m_wedge, m_geometry.plane, transport, caption);
    m_wedge.SetShapeKind(BLOCK_Wedge::kHomogeneous);
    if (!transport.Begin(*last, m_geometry.plane))
        return false;

    const distribution& grid = *m_working.thicknessDistribution();
    const int n = grid.GetNumberOfBins();
    const double step = std::fabs(grid.GetStep());
    slitWidth_mm = step / (n < 32 ? 8.0 : n < 64 ? 4.0 : 2.0);
    s_slit_one& slit = m_wedge.Plane(m_geometry.plane).Slit();
    slit.Enable();
    slit.SetSymmetric(0, 0);
    slit.SetLowerLimit(grid.Low() - slitWidth_mm, 3);
    slit.SetUpperLimit(grid.High() + slitWidth_mm, 2);
    slit.SetWidthAbout(slitWidth_mm);
    slit.CenterAt(0.0);

    m_wedge.SetWedgeAngle(0.0);
    m_wedge.SetThickness(setupThickness_um, kShapeTiltedMicron);
    m_central = transport.Measure();
    if (!m_central.transmitted) {
        MessageBox(kAttentionCaption, "Transmission at the central axis\nequal to zero!\n\nCheck settings",
                   MB_ICONSTOP);
        return false;
    }
    centralTransmitted = true;
    centralPosition_mm = m_central.positionMean;
    centralEnergy_MeVu = m_central.energyMean;
    for (auto& r : m_results)
        r = std::make_unique<distribution>(grid);
    return true;
}

template <class PointFn>
bool CustomShapeCalculation::runPoints(PointFn&& point)
{
    const int n = m_working.thicknessDistribution()->GetNumberOfBins();
    const double start = thickness_mm;
    int done = 0;
    auto one = [&](int i) {
        if (Hooks().checkEscapeBreak()) {
            stopped = true;
            return false;
        }
        point(i);
        Hooks().progressSetPercent(100 * ++done / (n + 1));
        return true;
    };
    for (int i = centre; i >= 0; --i)
        if (!one(i))
            return false;
    thickness_mm = start;
    for (int i = centre + 1; i <= n; ++i)
        if (!one(i))
            return false;
    return true;
}

void CustomShapeCalculation::storePoint(int n)
{
    for (int k = 0; k < kResultThickness; ++k)
        m_results[static_cast<std::size_t>(k)]->SetBin(n, figureOf(m_point, k));
    m_results[kResultThickness]->SetBin(n, thickness_mm);
}

int CustomShapeCalculation::SolvePointThickness(CustomShapeTransport& transport)
{
    double trial[3], deviation[3];
    CustomShapePoint figures[3];
    int successes = 0;
    for (int k = 0; k < 3; ++k) {
        trial[k] = thickness_mm + (k - 1) * step_mm;
        m_wedge.SetThickness(trial[k], kShapeTiltedMm);
        figures[k] = transport.Measure();
        if (!figures[k].transmitted)
            continue;
        ++successes;
        deviation[k] = mode == kMonochromatic ? centralEnergy_MeVu - figures[k].energyMean
                                              : centralPosition_mm - figures[k].positionMean;
    }
    if (successes < 3)
        return successes;
    const double solved =
        ParabolicInterpolate(deviation[0], trial[0], deviation[1], trial[1], deviation[2], trial[2], 0.0);
    thickness_mm = solved;
    m_point.transmitted = true;
    for (int k = 0; k < kResultThickness; ++k)
        setFigure(m_point, k,
                  ParabolicInterpolate(trial[0], figureOf(figures[0], k), trial[1], figureOf(figures[1], k),
                                       trial[2], figureOf(figures[2], k), solved));
    return 3;
}

int CustomShapeCalculation::TransportPoint(CustomShapeTransport& transport, double t_mm)
{
    m_wedge.SetThickness(std::max(t_mm, 0.0), kShapeTiltedMm);
    const CustomShapePoint p = transport.Measure();
    m_point = p.transmitted ? p : missingPoint();
    return p.transmitted ? 1 : 0;
}

void CustomShapeCalculation::ExtrapolatePoint(int n)
{
    const int last = m_working.thicknessDistribution()->GetNumberOfBins();
    if (n == centre || n == centre - 1) {
        m_point = CustomShapePoint{};
        return;
    }
    const int d = n < centre ? 1 : -1;
    const int a = n + d, b = n + 2 * d;
    if (b < 0 || b > last || a < 0 || a > last)
        return;
    const distribution& grid = *m_results[kResultThickness];
    const double xa = grid.GetX(a), xb = grid.GetX(b), x = grid.GetX(n);
    for (int k = 0; k < kResultThickness; ++k) {
        const distribution& r = *m_results[static_cast<std::size_t>(k)];
        setFigure(m_point, k, LinearInterpolate2(xa, r.GetBin(a), xb, r.GetBin(b), x));
    }
    thickness_mm = LinearInterpolate2(xa, grid.GetBin(a), xb, grid.GetBin(b), x);
}

// Slope and angle of the thickness result; the working profile takes the thickness in micron. E_min
// follows, with a floor of 0.001 micron when useFloor is set.
void CustomShapeCalculation::slopesAndAngles(double floor_um, bool useFloor)
{
    distribution& t = *m_results[kResultThickness];
    distribution& profile = *m_working.thicknessDistribution();
    const int n = t.GetNumberOfBins();
    minimumThickness_um = 1e10;
    shapeChanged = false;
    for (int i = 0; i <= n; ++i) {
        const double ti = t.GetBin(i);
        profile.SetBinNonNegative(i, 1000.0 * ti);
        minimumThickness_um = std::min(minimumThickness_um, 1000.0 * ti);
        if (useFloor)
            minimumThickness_um = std::max(minimumThickness_um, floor_um);
        if (ti < 0.0)
            shapeChanged = true;
    }
    profile.ResetStatistics();
    const double step = t.GetStep();
    for (int i = 0; i <= n; ++i) {
        double slope = 0.0;
        if (n > 0)
            slope = i == 0 ? t.GetBin(1) - t.GetBin(0)
                  : i == n ? t.GetBin(n) - t.GetBin(n - 1)
                           : (t.GetBin(i + 1) - t.GetBin(i - 1)) / 2.0;
        m_results[kResultSlope]->SetBin(i, slope);
        m_results[kResultAngle]->SetBin(i, 1000.0 * std::atan(slope / step));
    }
    for (auto& r : m_results)
        r->ResetStatistics();
}

int CustomShapeCalculation::Calculate(int points, double x0_mm, double l_mm, CustomShapeTransport& transport)
{
    if (!(m_wedge.Material().GetThickness() > 0.0))
        return kNoThickness;
    energyAndPosition = true;
    if (!m_working.isLoaded() || m_working.thicknessDistribution()->GetNumberOfBins() != points)
        m_working.SetShape(points, x0_mm, l_mm, true);
    else
        m_working.SetRange(x0_mm, l_mm);
    FreeResults();
    {
        const bool ready = prepare(transport, "Custom shape calculation");
        if (ready) {
            const double alpha = mode == kMonochromatic ? formulaMonochromatic_mrad : formulaAchromatic_mrad;
            const double a = IsMissing(alpha) ? kShapeFallbackAngle_mrad : alpha;
            step_mm = std::fabs(2.0 * slitWidth_mm * std::tan(0.001 * a));
            step_mm = std::max({step_mm, 1e-4 * m_wedge.Material().ThicknessInUnit(kShapeTiltedGcm2), 1e-10});
            centre = findCentre();
            thickness_mm = m_wedge.Material().ThicknessInUnit(kShapeTiltedMm);
            const distribution& grid = *m_working.thicknessDistribution();
            runPoints([&](int i) {
                const double x = grid.GetX(i);
                if (outsideSlits(x)) {
                    ExtrapolatePoint(i);
                } else {
                    setNarrowSlit(x);
                    if (SolvePointThickness(transport) < 3)
                        ExtrapolatePoint(i);
                }
                storePoint(i);
            });
        }
        m_preparation.reset();
        if (!ready || stopped) {
            FreeResults();
            return kNotCarried;
        }
    }
    slopesAndAngles(0.001, true);
    FillSheetShape(m_working, minimumThickness_um, true);
    if (shapeChanged) {
        MessageBox(kAttentionCaption, kNegativeShapeThickness, MB_ICONSTOP);
        return Recalculate(transport);
    }
    return kDone;
}

int CustomShapeCalculation::Recalculate(CustomShapeTransport& transport)
{
    if ((mode == kAchromatic || mode == kMonochromatic) && !(m_wedge.Material().GetThickness() > 0.0))
        return kNoThickness;
    if (!m_working.isLoaded())
        return kEmptyProfile;
    energyAndPosition = true;
    if ((mode == kPolynomial || mode == kCurrentProfile) &&
        MessageBox(kSkipCaption, kSkipQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        energyAndPosition = false;
    if (!m_wedge.GetReferenceName()) {
        MessageBox(kAttentionCaption, "Choose the Last block for calculation!", MB_ICONINFORMATION);
        return kNoLastBlock;
    }
    if (!m_wedge.FindReferenceBlock()) {
        MessageBox("No setting block", "Fault settings!", MB_ICONSTOP);
        return kNoReferenceBlock;
    }
    FreeResults();
    const distribution& profile = *m_working.thicknessDistribution();
    {
        const bool ready = prepare(transport, "Custom shape REcalculation");
        if (ready) {
            centre = findCentre();
            thickness_mm = profile.GetBin(centre) * 0.001;
            runPoints([&](int i) {
                const double x = profile.GetX(i);
                const double t = profile.GetBin(i) * 0.001;
                if (!energyAndPosition) {
                    m_point = m_central;
                } else if (outsideSlits(x)) {
                    ExtrapolatePoint(i);
                } else {
                    setNarrowSlit(x);
                    TransportPoint(transport, t);
                }
                thickness_mm = t;
                storePoint(i);
            });
        }
        m_preparation.reset();
        if (!ready || stopped) {
            FreeResults();
            return kNotCarried;
        }
    }
    slopesAndAngles(0.0, false);
    if (shapeChanged)
        MessageBox(kAttentionCaption, kNegativeShapeThickness, MB_ICONSTOP);
    return kDone;
}

int CustomShapeCalculation::BuildPolynomialShape(double x0_mm, double l_mm, CustomShapeTransport& transport)
{
    if (!m_working.isLoaded())
        return kEmptyProfile;
    m_working.SetRange(x0_mm, l_mm);
    distribution& t = *m_working.thicknessDistribution();
    const int n = t.GetNumberOfBins();
    minimumThickness_um = 1e10;
    bool negative = false;
    for (int i = 0; i <= n; ++i) {
        const double x = t.GetX(i);
        double sum = 0.0, power = 1.0;
        for (int k = 0; k <= std::clamp(polynomial.order, 0, 4); ++k, power *= x)
            sum += polynomial.a[k] * power;
        const double micron = 1000.0 * sum;
        t.SetBinNonNegative(i, micron);
        minimumThickness_um = std::max(std::min(minimumThickness_um, micron), 0.001);
        negative = negative || micron < 0.0;
    }
    t.ResetStatistics();
    centre = findCentre();
    FillSheetShape(m_working, minimumThickness_um, true);
    if (negative)
        MessageBox(kAttentionCaption, kNegativeShapeThickness, MB_ICONSTOP);
    return Recalculate(transport);
}

double CustomShapeCalculation::AngleAtCentre() const
{
    if (!HasResults())
        return kMissingValue;
    return m_results[kResultAngle]->InterpolateLinear(0.0, false);
}

PolynomialFitResult FitPolynomial(const CustomShape& shape, int order, double xLeft_mm, double xRight_mm)
{
    PolynomialFitResult r;
    if (!(xRight_mm > xLeft_mm)) {
        r.message = kReversedFitBounds;
        return r;
    }
    const distribution* t = shape.thicknessDistribution();
    if (!t) {
        r.message = kFitBoundsOutside;
        return r;
    }
    const int n = t->GetNumberOfBins();
    int start = -1, stop = -1;
    for (int i = 0; i <= n; ++i) {
        const double x = t->GetX(i);
        if (start < 0 && x >= xLeft_mm)
            start = i;
        if (x <= xRight_mm)
            stop = i;
    }
    if (start < 0 || stop < 0 || stop < start) {
        r.message = kFitBoundsOutside;
        return r;
    }
    const int count = stop - start + 1;
    if (count <= order + 2) {
        r.message = kNotEnoughFitPoints;
        return r;
    }
    std::vector<double> x(static_cast<std::size_t>(count)), y(x.size()), fitted(x.size());
    for (int i = 0; i < count; ++i) {
        x[static_cast<std::size_t>(i)] = t->GetX(start + i);
        y[static_cast<std::size_t>(i)] = t->GetBin(start + i) * 0.001;
    }
    double relative = 0.0, absolute = 0.0;
    if (PolynomialFit(x.data(), y.data(), fitted.data(), r.coefficients, count, order, kFitLinear, relative,
                      absolute) != 1) {
        r.message = kNotEnoughFitPoints;
        return r;
    }
    r.ok = true;
    auto& out = r.report;
    out.push_back(StringPrintf("Polynom order : %d", order));
    out.push_back(StringPrintf("Boundaries (mm):  Left=%.1f;   Right=%.1f", xLeft_mm, xRight_mm));
    out.emplace_back();
    out.emplace_back("Overcrossing with the distribution of the previous calculated custom shape");
    out.push_back(StringPrintf("I_start=%d;   I_stop=%d;   N_points=%d", start, stop, count));
    out.emplace_back();
    out.push_back(StringPrintf("rms=%.2e;   rmsAbs=%.2e", relative, absolute));
    out.emplace_back();
    for (int k = 0; k <= order; ++k)
        out.push_back(StringPrintf("coef%d = %13.6e  [mm^(%+d)]", k, r.coefficients[k], 1 - k));
    out.emplace_back();
    const std::string rule(62, '-');
    out.push_back(rule);
    out.emplace_back("|  N  |   X (mm)  |  Y-old(mm)  |   Y-new(mm) |    dY (mm)  |");
    out.push_back(rule);
    for (int i = 0; i < count; ++i) {
        const auto s = static_cast<std::size_t>(i);
        out.push_back(StringPrintf("| %3d |%10.2f |%12.5e |%12.5e | %12.5e |", i + 1, x[s], y[s], fitted[s],
                                   y[s] - fitted[s]));
    }
    return r;
}

void DefaultFitBounds(double lower_mm, double upper_mm, double& left_mm, double& right_mm)
{
    const double opening = upper_mm - lower_mm;
    left_mm = lower_mm + 0.1 * opening;
    right_mm = upper_mm - 0.1 * opening;
}

namespace {

void degraderAxis(DegraderPlot& p, const DegraderPlotFacts& f)
{
    p.xMin = -f.x0_mm;
    p.xMax = f.l_mm - f.x0_mm;
    const bool lowerFinite = std::fabs(f.lowerSlit_mm) < kShapeOpenEdge_mm;
    const bool upperFinite = std::fabs(f.upperSlit_mm) < kShapeOpenEdge_mm;
    if (lowerFinite)
        p.xMin = std::min(p.xMin, 1.1 * f.lowerSlit_mm);
    if (upperFinite)
        p.xMax = std::max(p.xMax, 1.1 * f.upperSlit_mm);
    if (lowerFinite && upperFinite) {
        p.slitMark = true;
        p.slitCentre_mm = (f.lowerSlit_mm + f.upperSlit_mm) / 2.0;
        p.slitHalfWidth_mm = (f.upperSlit_mm - f.lowerSlit_mm) / 2.0;
    }
}

std::array<std::string, 3> degraderLabels(const DegraderPlotFacts& f, const std::string& third)
{
    return {StringPrintf("Block: %s     Settings: %s     Energy: %.2f MeV/u", f.wedgeName.c_str(),
                         f.fragmentName.c_str(), f.energyBefore_MeVu),
            StringPrintf("Degrader: %s      Dispersion: %.2f mm/%%", f.degraderText.c_str(),
                         f.dispersion_mmPerPercent),
            third};
}

double minOf(const distribution& d)
{
    double m = d.GetBin(0);
    for (int i = 1; i <= d.GetNumberOfBins(); ++i)
        m = std::min(m, d.GetBin(i));
    return m;
}

double maxOf(const distribution& d)
{
    double m = d.GetBin(0);
    for (int i = 1; i <= d.GetNumberOfBins(); ++i)
        m = std::max(m, d.GetBin(i));
    return m;
}

} // namespace

DegraderPlotSpec CurvedProfilePlots(const CurvedProfileBase& working, double e0_um, double h_mm,
                                    const DegraderPlotFacts& f)
{
    DegraderPlotSpec s;
    s.caption = "Curved Profile Degrader";
    const int count = e0_um > 0.0 ? 2 : 1;
    const distribution& t = *working.thicknessDistribution();
    DegraderPlot thickness;
    const double frame1[4] = {0, 1000, 1000.0 / count, 0};
    std::copy(frame1, frame1 + 4, thickness.frame);
    thickness.curves = {&t};
    thickness.names = {"Thickness"};
    thickness.yTitle = "Ez - Degrader thickness [micron]";
    thickness.yMin = 0.999 * e0_um;
    thickness.yMax = std::max(t.FirstValue(), t.LastValue());
    degraderAxis(thickness, f);
    thickness.levelMark = true;
    s.plots.push_back(thickness);
    if (count == 2) {
        DegraderPlot height;
        const double frame2[4] = {500, 1000, 1000, 0};
        std::copy(frame2, frame2 + 4, height.frame);
        height.curves = {working.heightDistribution()};
        height.names = {"H"};
        height.yTitle = "h - Height (profile) [mm]";
        height.yMin = -0.01;
        height.yMax = std::max(h_mm, 0.01);
        degraderAxis(height, f);
        height.levelMark = true;
        s.plots.push_back(height);
    }
    s.labels = degraderLabels(f, StringPrintf("Mode: %s    for Block: %s    Wedge angle = %.3f mrad", f.modeName.c_str(),
                                              f.lastBlockName.empty() ? "NULL" : f.lastBlockName.c_str(),
                                              f.angle_mrad));
    return s;
}

DegraderPlotSpec CustomShapePlots(const CustomShapeCalculation& c, const CustomShape& working,
                                  const DegraderPlotFacts& f)
{
    DegraderPlotSpec s;
    s.caption = "Custom Shape Degrader";
    s.maximised = true;
    if (!c.HasResults())
        return s;
    auto r = [&](int k) { return c.Result(k); };
    struct Layout {
        double frame[4];
        const char* name;
        const char* unit;
    };
    const Layout layouts[5] = {{{0, 1000, 500, 500}, "Position @ FP", "mm"},
                               {{0, 500, 500, 0}, "Energy @ FP", "MeV/u"},
                               {{500, 1000, 1000, 500}, "Degrader thickness", "mm"},
                               {{500, 500, 750, 0}, "Degrader angle", "mrad"},
                               {{750, 500, 1000, 0}, "Curved profile", "mm"}};
    for (int k = 0; k < 5; ++k) {
        DegraderPlot p;
        std::copy(layouts[k].frame, layouts[k].frame + 4, p.frame);
        p.title = layouts[k].name;
        p.yTitle = StringPrintf("%s (%s)", layouts[k].name, layouts[k].unit);
        degraderAxis(p, f);
        p.levelMark = true;
        s.plots.push_back(p);
    }
    DegraderPlot& position = s.plots[0];
    const distribution *pm = r(kResultPositionMean), *px = r(kResultPositionMax), *ps = r(kResultPositionSigma);
    position.curves = {pm, px, ps};
    position.names = {"Mean", "Max", "Sigma"};
    position.yMin = std::min({minOf(*pm), minOf(*px), minOf(*ps)}) - 0.1;
    position.yMax = std::max(maxOf(*pm), maxOf(*ps)) + 0.1;
    position.level = c.centralPosition_mm;

    DegraderPlot& energy = s.plots[1];
    const distribution *em = r(kResultEnergyMean), *ex = r(kResultEnergyMax), *es = r(kResultEnergySigma);
    energy.curves = {em, ex, es};
    energy.names = {"Mean", "Max", "Sigma"};
    energy.yMin = std::max(std::min(minOf(*em), minOf(*ex)) - 1.0, 0.0);
    energy.yMax = std::max(maxOf(*em), maxOf(*ex)) + 1.0;
    energy.level = c.centralEnergy_MeVu;

    DegraderPlot& thickness = s.plots[2];
    const distribution* t = r(kResultThickness);
    thickness.curves = {t};
    thickness.names = {" "};
    thickness.yMin = 0.95 * minOf(*t);
    thickness.yMax = 1.05 * maxOf(*t);
    thickness.level = t->GetBin(std::clamp(c.centre, 0, t->GetNumberOfBins()));

    DegraderPlot& angle = s.plots[3];
    const distribution* a = r(kResultAngle);
    angle.curves = {a};
    angle.names = {" "};
    angle.yMin = minOf(*a) - 0.3;
    angle.yMax = maxOf(*a) + 1.0;
    angle.level = c.AngleAtCentre();

    DegraderPlot& profile = s.plots[4];
    const distribution* h = working.heightDistribution();
    profile.curves = {h};
    profile.names = {" "};
    profile.yMin = 0.0;
    profile.yMax = 1.05 * maxOf(*h);
    profile.level = 0.0;

    s.labels = degraderLabels(
        f, StringPrintf("%sMode: %s    for Block: %s    Wedge angle (at X=0)= %.3f mrad",
                        c.energyAndPosition ? "" : kSkippedPrefix, f.modeName.c_str(), f.lastBlockName.c_str(),
                        c.AngleAtCentre()));
    return s;
}

} // namespace zefo
