#include "utilities/brho_analyzer.h"

#include "base/number_text.h"
#include "nucdata/kinematics.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The analyzer stands on its own: its electric rigidities are p v / (Q e) with the atomic mass unit, the
// same as its magnetic ones (E rho = B rho v).
double erhoFromBrho(double brho_Tm, double mass_u, double q)
{
    return PhysicalElectricRigidity_V(EnergyFromBrho(brho_Tm, mass_u, q), mass_u, q);
}
double brhoFromErho(double erho_V, double mass_u, double q)
{
    return BrhoFromEnergy(EnergyFromPhysicalElectricRigidity(erho_V, mass_u, q), mass_u, q);
}

double AwayFromZero(double v, double limit)
{
    if (std::fabs(v) < limit)
        return v < 0.0 ? -limit : limit;
    return v;
}

void Widen(AnalyzerPlot& plot, double x, double y)
{
    plot.xmin = std::min(plot.xmin, x);
    plot.xmax = std::max(plot.xmax, x);
    plot.ymin = std::min(plot.ymin, y);
    plot.ymax = std::max(plot.ymax, y);
}

void Add(AnalyzerCurve& c, double x, double y)
{
    c.x.push_back(x);
    c.y.push_back(y);
}

// Points from (x0, y0) toward (x1, y1), count steps of 1/divisions of the difference.
void AddSegment(AnalyzerCurve& c, double x0, double y0, double x1, double y1, int count, double divisions)
{
    for (int i = 0; i < count; ++i)
        Add(c, x0 + (x1 - x0) * i / divisions, y0 + (y1 - y0) * i / divisions);
}

} // namespace

bool ArcExitOnLine(s_analyzer_arc& arc, double k, double b, double angle)
{
    arc.valid = false;
    arc.exit_angle = angle;
    if (arc.r <= 0.0)
        return false;
    const double d = b - arc.cy;
    const double A = k * k + 1.0;
    const double B = 2.0 * (k * d - arc.cx);
    const double C = d * d + arc.cx * arc.cx - arc.r * arc.r;
    const double D = B * B - 4.0 * A * C;
    if (D < 0.0)
        return false;
    arc.exit_x = angle <= 180.0 ? (-B + std::sqrt(D)) / (2.0 * A) : (-B - std::sqrt(D)) / (2.0 * A);
    arc.exit_y = k * arc.exit_x + b;
    const double dx = arc.exit_x - arc.cx;
    const double dy = arc.exit_y - arc.cy;
    double polar;
    if (dx == 0.0)
        polar = dy > 0.0 ? 90.0 : -90.0;   // straight above or below the centre: the swept angle is 0 or 180
    else
        polar = std::atan(dy / dx) / kDegree;
    arc.exit_angle = 90.0 - polar;
    if (angle > 180.0)
        arc.exit_angle += 180.0;
    arc.valid = true;
    return true;
}

bool DriftEndOnLine(s_analyzer_arc& arc, double k, double b2)
{
    const double s = arc.exit_slope;
    arc.valid = std::fabs(k - s) > 1e-6;
    if (arc.valid) {
        arc.drift_x = -(b2 - (arc.exit_y - s * arc.exit_x)) / (k - s);
        arc.drift_y = k * arc.drift_x + b2;
    }
    return arc.valid;
}

double FoldAnalyzerAngle(double angle)
{
    while (angle > 360.0)
        angle -= 360.0;
    static const double kEdges[5][2] = {{360, 359.99}, {270, 269.99}, {180, 179.99}, {90, 89.99}, {0, 0.01}};
    for (const auto& e : kEdges)
        if (std::fabs(angle - e[0]) < 0.01)
            return e[1];
    return angle;
}

void BrhoAnalyzer::SetBeam(double energy, double mass, double q)
{
    ion_mass = mass;
    charge = q;
    beam_brho = BrhoFromEnergy(energy, mass, q);
    beam_erho = PhysicalElectricRigidity_V(energy, mass, q);
    if (!(beam_erho > 0.0))
        beam_erho = 1e-5;
    const double plus = beam_brho * (1.0 + 0.01 * dp_percent);
    const double minus = std::max(beam_brho * (1.0 - 0.01 * dp_percent), 1e-5);
    erho_spread_plus = (erhoFromBrho(plus, mass, q) - beam_erho) / beam_erho * 100.0;
    erho_spread_minus = -(erhoFromBrho(minus, mass, q) - beam_erho) / beam_erho * 100.0;
}

void BrhoAnalyzer::SetSetting(int index, double value)
{
    double brho0 = value;
    switch (index) {
    case 1: brho0 = value * radius; break;
    case 2: brho0 = brhoFromErho(value, ion_mass, charge); break;
    case 3: brho0 = brhoFromErho(value * 1000.0 * radius, ion_mass, charge); break;
    default: break;
    }
    settings[0] = brho0;
    settings[1] = brho0 / radius;
    settings[2] = erhoFromBrho(brho0, ion_mass, charge);
    settings[3] = settings[2] / radius * 0.001;
    if (index >= 0 && index < 4)
        settings[index] = value;
    computed = false;
}

bool BrhoAnalyzer::Calculate()
{
    computed = false;
    has_dispersion = false;
    used_angle = FoldAnalyzerAngle(angle);
    const double R = radius;

    // The dipole's exit line through the origin and the central exit point.
    const double phi = (90.0 - used_angle) * kDegree;
    const double ex = R * std::cos(phi), ey = R * std::sin(phi);
    exit_k = AwayFromZero(ey / AwayFromZero(ex, 1e-10), 1e-10);
    exit_b = ey - exit_k * ex;

    // Direction of the drift behind the exit.
    const double h = 90.0 - used_angle;
    const double m = ((h > 0 && h < 90) || (h > -180 && h < -90)) ? -1.0 : 1.0;
    const double t = (h > -180 && h < 0) ? -1.0 : 1.0;
    const double s0 = m * std::fabs(1.0 / exit_k);
    const double step = t * std::sqrt(drift_length * drift_length / (s0 * s0 + 1.0));

    for (int i = 0; i < 3; ++i) {
        s_analyzer_arc& c = circles[i];
        c = s_analyzer_arc{};
        c.r = R + (i - 1) * plot_dr;
        c.entry_y = c.r;
        ArcExitOnLine(c, exit_k, exit_b, used_angle);
        c.exit_slope = s0;
        c.drift_x = c.exit_x + step;
        c.drift_y = c.exit_y + s0 * step;
    }
    const double drift_b = circles[2].drift_y - exit_k * circles[2].drift_x;

    const double p = MomentumFromBrho(beam_brho, charge);
    double brho_k[3], erho_k[3];
    for (int k = 0; k < 3; ++k) {
        const double pk = p * (1.0 + (k - 1) * 0.01 * dp_percent);
        brho_k[k] = BrhoFromMomentum(pk, charge);
        erho_k[k] = erhoFromBrho(brho_k[k], ion_mass, charge);
    }
    const double B0 = settings[1], E0 = settings[3];
    if (!(B0 > 0.0 && E0 > 0.0))
        return false;

    const s_analyzer_arc& ref = circles[1];
    const double ref_x = use_drift ? ref.drift_x : ref.exit_x;
    const double ref_y = use_drift ? ref.drift_y : ref.exit_y;
    for (int k = 0; k < 3; ++k) {
        const double r = magnetic ? brho_k[k] / B0 : erho_k[k] / E0 * 0.001;
        for (int j = 0; j < 3; ++j) {
            const double y = R + (j - 1) * 0.001 * dx_mm;
            s_analyzer_arc& a = rays[k][j];
            a = s_analyzer_arc{};
            a.r = r;
            a.cx = 0.0;
            a.cy = y - r;
            a.entry_y = y;
            ArcExitOnLine(a, exit_k, exit_b, used_angle);
            if (use_drift && a.valid) {
                const double slope = std::fabs((a.cx - a.exit_x) / AwayFromZero(a.cy - a.exit_y, 1e-10));
                const bool negative = (a.exit_x > a.cx && a.exit_y > a.cy) || (a.exit_x <= a.cx && a.exit_y <= a.cy);
                a.exit_slope = negative ? -slope : slope;
                DriftEndOnLine(a, exit_k, drift_b);
            }
            if (!a.valid) {
                a.shift = kAnalyzerNoShift;
                continue;
            }
            const double end_x = use_drift ? a.drift_x : a.exit_x;
            const double end_y = use_drift ? a.drift_y : a.exit_y;
            const double dist = 1000.0 * std::hypot(end_x - ref_x, end_y - ref_y);
            a.shift = std::hypot(end_x, end_y) < std::hypot(ref_x, ref_y) ? -dist : dist;
        }
    }
    computed = true;

    // Local dispersion: from the nominal ray when the element is set off the beam, else from the spread.
    const double c = rays[1][1].shift;
    const double S = ((rays[2][0].shift + rays[2][1].shift + rays[2][2].shift)
                      - (rays[0][0].shift + rays[0][1].shift + rays[0][2].shift)) / 3.0 * 0.5;
    const double a = std::fabs(beam_brho / std::max(settings[0], 1e-5) - 1.0) * 100.0;
    const double e = std::fabs(beam_erho / std::max(settings[2], 1e-5) - 1.0) * 100.0;
    if (c > 1e-10) {
        brho_dispersion = c / std::max(a, 1e-5);
        erho_dispersion = c / std::max(e, 1e-5);
        has_dispersion = true;
    } else if (S > 1e-10) {
        brho_dispersion = S / std::max(dp_percent, 1e-5);
        erho_dispersion = S / std::max((erho_spread_plus + erho_spread_minus) / 2.0, 1e-5);
        has_dispersion = true;
    }
    return true;
}

std::string BrhoAnalyzer::ShiftText(const s_analyzer_arc& ray)
{
    if (!ray.valid)
        return "---";
    // Below 1e-4 mm the shift is a rounding of zero: shown as "0", never "-0".
    return std::fabs(ray.shift) >= 1e-4 ? FormatNumber("%7.3g", ray.shift) : FormatNumber("%.2f", std::fabs(ray.shift));
}

std::string BrhoAnalyzer::BrhoDispersionText() const
{
    return computed && has_dispersion ? StringPrintf("%.2f", brho_dispersion) : std::string("---");
}

std::string BrhoAnalyzer::ErhoDispersionText() const
{
    return computed && has_dispersion ? StringPrintf("%.2f", erho_dispersion) : std::string("---");
}

AnalyzerPlot BrhoAnalyzer::Plot() const
{
    AnalyzerPlot plot;
    if (!computed)
        return plot;
    plot.title = magnetic ? "Brho Analyzer" : "Erho Analyzer";
    const double R = radius, dR = plot_dr, ang = used_angle;
    const double exit_polar = 90.0 - ang;
    plot.curves.resize(11);

    // Outline: outer arc, exit edge, the drift box, inner arc back to the entry.
    AnalyzerCurve& outline = plot.curves[0];
    outline.name = use_drift ? "Dipole/Drift" : "Dipole";
    const double ro = R + dR, ri = R - dR;
    for (int i = 0; i < 200; ++i) {
        const double p = (90.0 - i * ang / 199.0) * kDegree;
        Add(outline, ro * std::cos(p), ro * std::sin(p));
        Widen(plot, ro * std::cos(p), ro * std::sin(p));
    }
    for (int i = 0; i < 200; ++i) {
        const double rr = ro - i * 2.0 * dR / 200.0;
        Add(outline, rr * std::cos(exit_polar * kDegree), rr * std::sin(exit_polar * kDegree));
    }
    if (use_drift) {
        const s_analyzer_arc& in = circles[0];
        const s_analyzer_arc& out = circles[2];
        Widen(plot, in.exit_x, in.exit_y);
        Widen(plot, in.drift_x, in.drift_y);
        Widen(plot, out.exit_x, out.exit_y);
        Widen(plot, out.drift_x, out.drift_y);
        AddSegment(outline, in.exit_x, in.exit_y, in.drift_x, in.drift_y, 200, 200.0);
        AddSegment(outline, in.drift_x, in.drift_y, out.drift_x, out.drift_y, 200, 200.0);
        AddSegment(outline, out.drift_x, out.drift_y, out.exit_x, out.exit_y, 200, 200.0);
        Add(outline, out.exit_x, out.exit_y);
    }
    for (int i = 0; i < 200; ++i) {
        const double p = (exit_polar + i * ang / 199.0) * kDegree;
        Add(outline, ri * std::cos(p), ri * std::sin(p));
        Widen(plot, ri * std::cos(p), ri * std::sin(p));
    }
    Add(outline, 0.0, ro);

    // Central line: a little before the entry to a little past the exit (or the exit, with the drift).
    AnalyzerCurve& central = plot.curves[1];
    central.name = "Central Line";
    const double extra = use_drift ? 0.0 : 2.0;
    for (int i = 0; i < 201; ++i) {
        const double p = (92.0 - i * (extra + ang + 2.0) / 200.0) * kDegree;
        Add(central, R * std::cos(p), R * std::sin(p));
        Widen(plot, R * std::cos(p), R * std::sin(p));
    }
    if (use_drift)
        AddSegment(central, circles[1].exit_x, circles[1].exit_y, circles[1].drift_x, circles[1].drift_y, 200,
                   198.0);

    static const char* const kRayNames[9] = {
        " -dP/P & -dX", " -dP/P &    0 ", " -dP/P & +dX",
        "     0   & -dX", "     0   &    0", "     0   & +dX",
        " +dP/P & -dX", " +dP/P &    0 ", " +dP/P & +dX"};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            AnalyzerCurve& c = plot.curves[2 + 3 * k + j];
            c.name = kRayNames[3 * k + j];
            const s_analyzer_arc& a = rays[k][j];
            const int count = use_drift ? 401 : 201;
            if (!a.valid) {
                c.x.assign(count, 0.0);
                c.y.assign(count, 0.0);
                continue;
            }
            for (int i = 0; i < 201; ++i) {
                const double p = (90.0 - i * 0.005 * a.exit_angle) * kDegree;
                Add(c, a.cx + a.r * std::cos(p), a.cy + a.r * std::sin(p));
            }
            if (use_drift)
                AddSegment(c, a.exit_x, a.exit_y, a.drift_x, a.drift_y, 200, 200.0);
            for (std::size_t i = 0; i < c.x.size(); ++i)
                Widen(plot, c.x[i], c.y[i]);
        }

    if (magnetic)
        plot.labels[0] = StringPrintf("Beam Brho = %.4f Tm       Dipole Brho = %.4f Tm", beam_brho, settings[0]);
    else
        plot.labels[0] = StringPrintf("Beam Erho = %.3f MJ/C     Dipole Erho = %.3f MJ/C", beam_erho * 1e-6,
                                      settings[2] * 1e-6);
    plot.labels[1] = StringPrintf("Dipole =>  Radius = %.2f m      dR = %.3f m      Angle = %.2f deg", R, dR, ang);
    if (use_drift)
        plot.labels[1] += StringPrintf("  ***   Drift =>   Length = %.2f m", drift_length);
    plot.labels[2] = StringPrintf("Beam =>  dX = +/- %.2f mm     dP = +/- %.3f %%", dx_mm, dp_percent);
    return plot;
}

} // namespace zefo
