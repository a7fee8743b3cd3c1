/*
 * Edits a gamma detector's record through a reference and plots the detector's efficiency against
 * energy. The constructor keeps a copy of the record, the change methods write straight into the
 * live one, and Restore copies the kept state back. Computed values come from the shared detector
 * functions, which read the record, so a change has to be stored before its result is asked for.
 * BuildGammaEfficiencyPlot needs no editor and works on any record.
 */
#include "calculators/gamma_detector_editor.h"

#include "base/number_text.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"

#include <algorithm>
#include <memory>

namespace zefo {

namespace {
constexpr double kHalfSpherePercent = 50.0;
}

// Holds a reference and no copy of its own to edit, so the record must outlive the editor.
GammaDetectorEditor::GammaDetectorEditor(s_gamma_detector& record) : m_record(record)
{
    if (m_record.mode < 0 || m_record.mode > 2)
        m_record.mode = 2;
    CopyGammaDetector(m_kept, m_record);
}

GammaDetectorEditor::SetupTexts GammaDetectorEditor::Texts() const
{
    const s_gamma_detector& d = m_record;
    SetupTexts t;
    t.geometry = {StringPrintf("%.2f", d.area), StringPrintf("%.2f", d.distance), StringPrintf("%.2f", d.geom_eff)};
    // Gathers the separate fields in the order coef0 to coef4, the order EnergyChanged takes them
    // back in.
    const double coefficients[5] = {d.coef0, d.coef1, d.coef2, d.coef3, d.coef4};
    for (int i = 0; i < 5; ++i)
        t.coefficients[i] = StringPrintf("%.6f", coefficients[i]);
    t.threshold = StringPrintf("%.2f", d.threshold);
    t.start = StringPrintf("%.4f", d.start);
    t.gate = StringPrintf("%.4f", d.gate);
    t.energy = StringPrintf("%.2f", d.EnergyCell);
    t.gammasPerFragment = StringPrintf("%.4g", d.GammaPerFragment);
    return t;
}

// Ignores a mode outside 0..2 and keeps the current one, unlike the constructor, which falls back
// to 2. Nothing is recomputed here; the next GeometryChanged uses the new mode.
void GammaDetectorEditor::SetMode(int mode)
{
    if (mode >= 0 && mode <= 2)
        m_record.mode = mode;
}

// Stores all three values, also the one the mode marks as computed, and then has that one worked
// out from the record. The values come as area, distance and geometric efficiency, so their places
// match the rows 0 to 2.
GammaDetectorEditor::GeometryUpdate GammaDetectorEditor::GeometryChanged(bool useGeometry,
                                                                         const std::array<double, 3>& values)
{
    m_record.UseGeom = useGeometry ? 1 : 0;
    m_record.area = values[0];
    m_record.distance = values[1];
    m_record.geom_eff = values[2];
    GeometryUpdate update;
    update.row = m_record.mode;
    const double computed = GammaDetectorGeometry(m_record);
    update.text = FormatNumber("%.3f", computed);
    // In mode 2 the geometric efficiency is the computed value, otherwise it is the one entered.
    // The comparison is strict: an entered 50 stays, while 50.1 sets the cap flag.
    const double geometric = update.row == 2 ? computed : values[2];
    update.capGeometricEfficiency = geometric > kHalfSpherePercent;
    return update;
}

// Only stores the values. TotalText reads the coefficients and EnergyCell from the record, so it
// has to be called after this to show the change.
void GammaDetectorEditor::EnergyChanged(bool useEnergy, const std::array<double, 5>& c, double threshold,
                                        double energy)
{
    m_record.UseEnergy = useEnergy ? 1 : 0;
    m_record.coef0 = c[0];
    m_record.coef1 = c[1];
    m_record.coef2 = c[2];
    m_record.coef3 = c[3];
    m_record.coef4 = c[4];
    m_record.threshold = threshold;
    m_record.EnergyCell = energy;
}

void GammaDetectorEditor::AcquisitionChanged(double start, double gate, double gammasPerFragment)
{
    m_record.start = start;
    m_record.gate = gate;
    m_record.GammaPerFragment = gammasPerFragment;
}

// Evaluates the record as it stands at the energy last stored in EnergyCell.
std::string GammaDetectorEditor::TotalText()
{
    return FormatNumber("%.3f", GammaDetectorEfficiency(m_record, m_record.EnergyCell));
}

// Has no values to copy, because the record already holds the edits. The kept copy is not updated,
// so a Restore after this would still undo them.
void GammaDetectorEditor::Ok(Options& options, bool makeDefault, const std::function<void()>& rebuildIsomers)
{
    // Without makeDefault the new values stay in the record, but the option group is not marked.
    if (makeDefault)
        MarkOptionGroupChanged(options, kGammaDetectorOptionGroup);
    if (rebuildIsomers)
        rebuildIsomers();
}

// Samples the efficiency over the energy grid, fits the y range to the positive values and
// describes the factors in use in up to three labels.
CurveWindow BuildGammaEfficiencyPlot(s_gamma_detector& d)
{
    CurveWindow window;
    window.title = "Gamma detection efficiency";
    window.kind = 1;
    window.displayMode = 1;
    window.sizeFlag = 0;
    CurvePanel& panel = window.panels.emplace_back();
    distribution& curve =
        panel.add(std::make_unique<distribution>(kGammaEfficiencyLow_keV, kGammaEfficiencyHigh_keV,
                                                 kGammaEfficiencyBins, "procent", "eff"),
                  "Total efficency", 1.0);
    double low = 1e50, high = -1e50;
    // The upper limit is included because 500 bins have 501 grid points.
    for (int i = 0; i <= kGammaEfficiencyBins; ++i) {
        const double y = GammaDetectorEfficiency(d, curve.GetX(i));
        curve.SetBinNonNegative(i, y);
        // Zeros are drawn but left out of the range, so they do not pull its lower edge down to 0.
        if (y > 0.0) {
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    // Positive values from 2 to 40 give a range of 1.98 to 44. With none, low and high still hold
    // their start values and ValidYRange chooses the range.
    const YRange y = high > 0.0 ? YRange{0.99 * low, 1.1 * high} : ValidYRange(low, high);
    panel.frame = {0.0, 1000.0, 1000.0, 0.0};
    panel.yRangeMode = 1;
    // The frame reaches 0.1 keV beyond the curve at both ends.
    panel.xMin = 0.9;
    panel.xMax = 4000.1;
    panel.yMin = y.low;
    panel.yMax = y.high;
    panel.yLog = false;
    panel.autoRange = true;
    panel.xLog = false;
    panel.display = CurveDisplay{1, true, 0, false};
    panel.xTitle = "Energy [keV]";
    panel.yTitle = "Efficiency [%]";

    // This label describes a product, so it appears only when both factors are in use.
    if (d.UseGeom && d.UseEnergy)
        window.labels[0] = "Efficiency : [A] Geometrical  x  [B] Energy";
    std::string factors;
    if (d.UseGeom)
        factors = StringPrintf("Geometrical efficiency: %.2f%%", GammaDetectorGeometricEfficiency(d));
    // Appended to the geometry text if there is one; otherwise the threshold stands alone in the
    // label.
    if (d.UseEnergy)
        factors += StringPrintf("     Threshold: %.1f keV  ", d.threshold);
    if (!factors.empty())
        window.labels[1] = factors;
    if (d.UseEnergy) {
        std::string energy = "Energy efficiency:";
        const double coefficients[5] = {d.coef0, d.coef1, d.coef2, d.coef3, d.coef4};
        // Names the coefficients by letter: coef0 is shown as a, coef4 as e.
        for (int i = 0; i < 5; ++i)
            energy += StringPrintf(" %c=%s;", 'a' + i, FormatNumber("%.6f", coefficients[i]).c_str());
        window.labels[2] = energy;
    }
    return window;
}

} // namespace zefo
