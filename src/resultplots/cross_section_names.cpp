#include "resultplots/cross_section_names.h"

#include "settings/settings_file.h"

#include <array>

namespace zefo {

namespace {

template <std::size_t N>
const char* entry(const std::array<const char*, N>& table, int i)
{
    return i >= 0 && i < static_cast<int>(N) ? table[static_cast<std::size_t>(i)] : "?";
}

} // namespace

const char* ChainLetter(int plotType)
{
    static constexpr std::array<const char*, kChainPlotTypes> kLetters = {
        "Z", "A", "N", "N-Z", "N-2Z", "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst"};
    return entry(kLetters, plotType);
}

const char* ChainAxisTitle(int plotType)
{
    static constexpr std::array<const char*, kChainPlotTypes> kTitles = {
        "Protons (Z)", "Mass number (A)",  "Neutrons (N)",     "Isospin (N-Z)",   "Line (N-2Z)",
        "<N> / Z",     "sum(CS); Z=const", "sum(CS); A=const", "sum(CS); N=const"};
    return entry(kTitles, plotType);
}

const char* CrossSectionMechanismName(int mechanism)
{
    static constexpr std::array<const char*, 7> kNames = {
        "Projectile Fragmentation",  "Fusion -> Residual",        "Fusion -> Fission",
        "Coulomb fission",           "Abrasion-Fission (Low Ex)", "Abrasion-Fission (Mid Ex)",
        "Abrasion-Fission (High Ex)"};
    return entry(kNames, mechanism);
}

std::string FragmentationModelName(int model)
{
    static constexpr std::array<const char*, kFragmentationModels> kNames = {
        "0 - Abrasion/Ablation v.",
        "1 - EPAX 1.00 (K.Suemmerer et al., PRC 42 (1990) 2546)",
        "2 - EPAX 2.15 (K.Suemmerer, B.Blank, PRC 61 (2000) 034607)",
        "3 - EPAX 2.15 with user modifications",
        "4 - EPAX 3.1a (K.Suemmerer, PRC 86 (2012) 014601)",
        "5 - FRACS 1.1 (B.Mei, PRC 95 (2017) 034608)"};
    if (model == 0)
        return std::string(kNames[0]) + kAbrasionAblationVersion;
    return entry(kNames, model);
}

std::string FusionModelName() { return std::string("ZefFus v.") + kFusionModelVersion; }

} // namespace zefo
