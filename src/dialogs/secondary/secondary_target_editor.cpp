/*
 * Carries the fragment-production choices from the options record to the dialog and back. The
 * constructor copies them into public fields, the dialog changes those fields, and Store writes
 * them to the same record, so dropping the editor without Store leaves the record as it was. The
 * threshold stays as typed text until Store turns it into a number.
 */
#include "dialogs/secondary/secondary_target_editor.h"

#include "base/number_text.h"

#include <cstdlib>

namespace zefo {

SecondaryTargetEditor::SecondaryTargetEditor(s_ST_option& edited, const Celement& projectile, int countedMatterBlocks)
    : accurate(edited.NPforST == kAccurate),
      tertiary(edited.tertiary == 1),
      method(edited.method),
      thresholdText(ThresholdText(edited.threshold)),
      m_edited(edited),
      m_projectile(projectile),
      m_countedMatterBlocks(countedMatterBlocks)
{
    const s_nuclide_region& region = edited.regions[s_ST_option::kDaughterRegion];
    corners[0] = Celement(region.MinZ(), region.MinN(), region.MinZ(), 0);
    corners[1] = Celement(region.MaxZ(), region.MaxN(), region.MaxZ(), 0);
}

s_nuclide_region SecondaryTargetEditor::ShownRegion() const
{
    // Z and N are ordered separately: corners (Z 5, N 10) and (Z 2, N 12) give Z 2 to 5 and N 10
    // to 12.
    const s_nuclide_region spanned{corners[0].GetZ(), corners[1].GetZ(), corners[0].GetN(), corners[1].GetN()};
    return {spanned.MinZ(), spanned.MaxZ(), spanned.MinN(), spanned.MaxN()};
}

void SecondaryTargetEditor::SetAccurate()
{
    accurate = true;
    tertiary = true;
    method = 0;
    corners[0] = Celement(1, 0, 1, 0);
    corners[1] = Celement(m_projectile.GetZ(), m_projectile.GetN(), m_projectile.GetZ(), 0);
}

void SecondaryTargetEditor::SetFast()
{
    accurate = false;
    tertiary = false;
    method = kGaussianMethod;
}

std::string SecondaryTargetEditor::ThresholdText(double threshold_pps) { return FormatNumber("%.3g", threshold_pps); }

double SecondaryTargetEditor::ReadThreshold(const std::string& text)
{
    // A start of 0 is valid even for empty text. strtod stops at the first character that does not
    // fit, so "2.5 pps" reads 2.5.
    const std::string cell = text.substr(0, kThresholdLength);
    return std::strtod(cell.c_str(), nullptr);
}

std::vector<int> SecondaryTargetEditor::Store() const
{
    m_edited.NPforST = accurate ? kAccurate : kFast;
    m_edited.tertiary = tertiary ? 1 : 0;
    if (method >= 0 && method <= 2)
        m_edited.method = method;
    m_edited.threshold = ReadThreshold(thresholdText);
    m_edited.regions[s_ST_option::kDaughterRegion] = ShownRegion();
    if (m_countedMatterBlocks > 1)
        return {kCmRefreshMenuTexts, kCmClearRates};
    return {};
}

} // namespace zefo
