#pragma once
// The texts of the cross-section plots along chains of nuclides: chain letters and axis titles by plot
// type or coordinate, the names of the production mechanisms and of the cross-section models. Out of
// range indexes give "?".
#include <string>

namespace zefo {

inline constexpr int kChainPlotTypes = 9;          // plot types 0..8
inline constexpr int kFragmentationModels = 6;     // EPAX::kAbrasionAblation .. EPAX::kFracs11
inline constexpr const char* kUserFileCurveName = "User CS file";

// "Z", "A", "N", "N-Z", "N-2Z", "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst".
const char* ChainLetter(int plotType);
// "Protons (Z)", "Mass number (A)", "Neutrons (N)", "Isospin (N-Z)", "Line (N-2Z)", "<N> / Z",
// "sum(CS); Z=const", "sum(CS); A=const", "sum(CS); N=const".
const char* ChainAxisTitle(int plotType);
// Production mechanisms 0..6: "Projectile Fragmentation" .. "Abrasion-Fission (High Ex)".
const char* CrossSectionMechanismName(int mechanism);
// The fragmentation models 0..5 with their references, "0 - Abrasion/Ablation v.6.4" first.
std::string FragmentationModelName(int model);
// "ZefFus v.4.0".
std::string FusionModelName();

} // namespace zefo
