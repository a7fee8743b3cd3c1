#include "calculators/RangeChoice.h"

#include "base/number_text.h"
#include "nucdata/CSfile.h"
#include "options/Options.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kSweepAsking = 2, kSweepAnswered = 3, kNoRun = 0;
constexpr double kLargestZText = 1e9;   // beyond any projectile; keeps the cast below defined

} // namespace

RangeChoice::RangeChoice(RangeRunValues values, int projectileZ, int projectileN)
    : m_values(values), m_projectileZ(projectileZ), m_projectileN(projectileN)
{
}

int RangeChoice::ProposeLowestZ(int nucleusZ, int currentFragmentZ)
{
    int proposed = std::min(m_values.rememberedLowestZ, nucleusZ);
    if (proposed <= 0 || proposed > m_projectileZ)
        proposed = std::min(currentFragmentZ, nucleusZ);
    m_values.rememberedLowestZ = proposed;
    m_proposedZ = proposed;
    return proposed;
}

void RangeChoice::ProposeLimit(const Celement& limit)
{
    m_proposedZ = std::min(limit.GetZ(), m_projectileZ);
    m_proposedN = std::min(limit.GetN(), m_projectileN);
}

std::optional<int> RangeChoice::readZ(const std::string& zText) const
{
    const double value = ParseLeadingDouble(zText.substr(0, kZTextLimit).c_str());
    const double truncated = std::trunc(std::clamp(value, -kLargestZText, kLargestZText));
    const int Z = static_cast<int>(truncated);
    if (Z < 1 || Z > m_projectileZ) {
        MessageBox("Error!", "Illegal value has been input!", MB_ICONSTOP);
        return std::nullopt;
    }
    return Z;
}

void RangeChoice::answered()
{
    if (m_values.runState == kSweepAsking)
        m_values.runState = kSweepAnswered;
}

std::optional<int> RangeChoice::CalculateLowestZ(int mode, const std::string& zText)
{
    int Z = 1;
    if (mode != kModeAllNuclei) {
        const std::optional<int> read = readZ(zText);
        if (!read)
            return std::nullopt;
        Z = *read;
        m_values.rememberedLowestZ = Z;
    }
    answered();
    return Z;
}

std::optional<Celement> RangeChoice::CalculateLimit(int mode, const std::string& zText)
{
    Celement limit(1, 0, 1, 0);
    if (mode != kModeAllNuclei) {
        const std::optional<int> Z = readZ(zText);
        if (!Z)
            return std::nullopt;
        limit.SetZNQ(*Z, mode == kModeDownToZ ? m_proposedN : 0, *Z);
    }
    answered();
    return limit;
}

bool RangeChoice::InputCrossSection(const std::string& text, const Celement& nucleus, Options& options,
                                    CSfile& file)
{
    const double value = ParseLeadingDouble(text.c_str());
    if (!(value > 0.0)) {
        MessageBox("Attention!", "Cross section\n\rinput value\n\ris invalid", MB_ICONINFORMATION);
        return false;
    }
    file.AddOrUpdate(nucleus, value, 0.0, options.option.Mechanism_Reaction);
    options.option.Display_CrossSection_FitFile = 1;
    m_values.breakRequest = true;
    if (m_values.runState == kSweepAsking)
        m_values.runState = kNoRun;
    return true;
}

void RangeChoice::Cancel()
{
    m_values.breakRequest = true;
    if (m_values.runState == kSweepAsking)
        m_values.runState = kNoRun;
}

} // namespace zefo
