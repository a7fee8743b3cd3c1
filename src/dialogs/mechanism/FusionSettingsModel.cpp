#include "dialogs/mechanism/FusionSettingsModel.h"

#include "base/number_text.h"
#include "dialogs/mechanism/FusionPartialCrossSections.h"
#include "options/fusion_option_floors.h"
#include "options/s_option.h"

#include <cmath>

namespace zefo {

namespace {

constexpr std::size_t kFusionCellCharacters = 19;
constexpr double kHeavyCompoundBarrierFactor = 1.2;   // barrier factors below this lower the barriers too far

} // namespace

FusionKeptWords KeepFusionWords(const s_option& o)
{
    return {o.Fusion_BarrierShape, o.Fusion_H_omega, o.Fusion_P_CN, o.Fusion_UseVanishing, o.Fusion_VanishMode,
            o.Fusion_Potential, o.Fusion_WS_V0, o.Fusion_WS_R0, o.Fusion_WS_a, o.Fusion_Diffuseness};
}

void RestoreFusionWords(s_option& o, const FusionKeptWords& k)
{
    o.Fusion_BarrierShape = k.BarrierShape;
    o.Fusion_H_omega = k.H_omega;
    o.Fusion_P_CN = k.P_CN;
    o.Fusion_UseVanishing = k.UseVanishing;
    o.Fusion_VanishMode = k.VanishMode;
    o.Fusion_Potential = k.Potential;
    o.Fusion_WS_V0 = k.WS_V0;
    o.Fusion_WS_R0 = k.WS_R0;
    o.Fusion_WS_a = k.WS_a;
    o.Fusion_Diffuseness = k.Diffuseness;
}

double FusionCellNumber(const std::string& text)
{
    const std::string head = text.substr(0, kFusionCellCharacters);
    return ParseLeadingDouble(head.c_str());
}

Result<double> CheckFusionDiffuseness(const std::string& text)
{
    const char* end = nullptr;
    const double d = ParseLeadingDouble(text.c_str(), &end);
    bool number = end != text.c_str() && std::isfinite(d);
    for (const char* p = end; number && *p; ++p)
        number = *p == ' ' || *p == '\t';
    if (number && d >= 0.0 && d <= kLargestFusionDiffuseness)
        return Result<double>::success(d);
    const std::string held = text.find_first_not_of(" \t") == std::string::npos ? "the cell is empty"
                                                                                 : "got \"" + text + "\"";
    return Result<double>::failure(
        1, StringPrintf("Fusion L-diffuseness must be a number from 0 (sharp cut-off) to %g hbar; %s.",
                        kLargestFusionDiffuseness, held.c_str()));
}

bool FusionBarrierWarning(int compoundZ, int barrierMode, double barrierFactor)
{
    if (compoundZ < kHeavyCompoundZ)
        return false;
    return barrierMode == 4 || (barrierMode >= 0 && barrierMode <= 2 && barrierFactor < kHeavyCompoundBarrierFactor);
}

double DirectAngularMomentumAA(double k_perfm, double impactParameter_fm, double sumOfRadii_fm)
{
    return k_perfm * (impactParameter_fm + sumOfRadii_fm) / 2.0;
}

FusionSettingsModel::FusionSettingsModel(s_option& option, int LZivev, int LFisRot)
    : m_option(option), m_LZivev(LZivev), m_LFisRot(LFisRot), m_kept(KeepFusionWords(option))
{
}

void FusionSettingsModel::Open()
{
    m_kept = KeepFusionWords(m_option);
    if (m_LZivev < 1)
        m_option.Fusion_VanishMode = 1;
}

void FusionSettingsModel::ReadSettings(const FusionCells& cells)
{
    m_option.Fusion_Diffuseness = FusionCellNumber(cells.diffuseness);
    m_option.Fusion_P_CN = cells.compoundFormation ? 1 : 0;
    m_option.Fusion_H_omega = FusionSettingFloor(FusionCellNumber(cells.hOmega));
    m_option.Fusion_WS_V0 = FusionCellNumber(cells.wsV0);
    m_option.Fusion_WS_R0 = FusionSettingFloor(FusionCellNumber(cells.wsR0));
    m_option.Fusion_WS_a = FusionSettingFloor(FusionCellNumber(cells.wsA));
    // The Zivev fit is refused while it gives no L: its radio button is disabled then.
    m_option.Fusion_VanishMode = cells.zivevChosen && m_LZivev >= 1 ? 0 : 1;
}

void FusionSettingsModel::SetBarrierShape(bool quantumMechanical)
{
    m_option.Fusion_BarrierShape = quantumMechanical ? 1 : 0;
}

void FusionSettingsModel::SetUseVanishing(bool on) { m_option.Fusion_UseVanishing = on ? 1 : 0; }

void FusionSettingsModel::SetPotential(bool woodsSaxon) { m_option.Fusion_Potential = woodsSaxon ? 1 : 0; }

void FusionSettingsModel::Cancel() { RestoreFusionWords(m_option, m_kept); }

int FusionSettingsModel::LVanishing() const { return m_option.Fusion_VanishMode == 0 ? m_LZivev : m_LFisRot; }

std::string FusionSettingsModel::LVanishingText() const
{
    return m_option.Fusion_UseVanishing != 0 ? StringPrintf("%d", LVanishing()) : std::string("-");
}

bool FusionSettingsModel::VanishModeSelectable() const { return m_option.Fusion_UseVanishing != 0; }

bool FusionSettingsModel::ZivevSelectable() const { return VanishModeSelectable() && m_LZivev >= 1; }

} // namespace zefo
