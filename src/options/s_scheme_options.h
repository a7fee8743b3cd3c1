#pragma once
// The beam-line scheme window ([Scheme]) and the colours of the decay-mode chart ([Decay_Font],
// [Decay_Background], [Decay_Label] of the settings file). Colours are 32-bit values with red in the low
// byte, as the files write them in decimal.
#include <array>
#include <cstdint>

namespace zefo {

// The 19 decay-mode classes of the chart, in table order ("Doesntexist" ... "Betap_p").
inline constexpr int kDecayModeClasses = 19;
using DecayColourTable = std::array<std::uint32_t, kDecayModeClasses>;

// The default colours of the chart's decay classes: font, background and label.
inline constexpr DecayColourTable kDefaultDecayFontColours = {
    8302127, 0, 2482415, 16777215, 0, 0, 706760, 16777215, 16777215, 16777215,
    16777215, 16716820, 16716820, 8302127, 16716820, 5723991, 6579300, 6615280, 11860730};
inline constexpr DecayColourTable kDefaultDecayBackgroundColours = {
    6579300, 12632256, 255, 14680144, 16776960, 65535, 13981098, 11380054, 16711935, 11141290,
    5929120, 65280, 3328150, 8302127, 32778, 4737096, 8421504, 15075910, 2302970};
inline constexpr DecayColourTable kDefaultDecayLabelColours = {
    65535, 5996873, 2739665, 65535, 16512, 8404992, 65535, 65535, 65535, 65535,
    65535, 65535, 65535, 65535, 65535, 6118749, 5880758, 65535, 2739665};

// The 22 block colours of the scheme, in field order.
enum SchemeColour : int {
    kSchemeTarget, kSchemeStripper, kSchemeDipole, kSchemeElecDipole, kSchemeQuadro, kSchemeWedge,
    kSchemeWien, kSchemeMaterial, kSchemeDrift, kSchemeSlits, kSchemeRotate, kSchemeShift, kSchemeSelected,
    kSchemeGNS, kSchemeD6, kSchemeFC, kSchemeKicker, kSchemeBuncher, kSchemeSolenoid, kSchemeDelay,
    kSchemeFit, kSchemeDisable, kSchemeColours
};

struct s_scheme_options {
    int Work = 1;                    // "Work"
    double angle = 0.0;              // start angle of the scheme drawing, degrees (no key; 270 after start-up)
    int Width = 8;                   // "Width"
    int Height = 2;                  // "Height"
    int Margin = 24;                 // "Margin"
    int bckgrnd = 1;                 // "bckgrnd"
    // "target" ... "disable"
    std::array<std::uint32_t, kSchemeColours> colours = {
        16777088, 16744576, 489483, 16711808, 9672561, 65535, 8421440, 8388863, 7310965, 16777215, 65280,
        16711935, 16776960, 12632256, 5886560, 255, 32896, 32896, 5884596, 15949704, 33023, 4473924};
    DecayColourTable decayFont = kDefaultDecayFontColours;
    DecayColourTable decayBackground = kDefaultDecayBackgroundColours;
    DecayColourTable decayLabel = kDefaultDecayLabelColours;

    bool operator==(const s_scheme_options&) const = default;
};

// The keys of the 22 scheme colours, in field order.
inline constexpr std::array<const char*, kSchemeColours> kSchemeColourKeys = {
    "target", "stripper", "dipole", "elec_dipole", "quadro", "wedge", "wien", "material", "drift", "slits",
    "rotate", "shift", "selected", "GNS", "D6", "FC", "Kicker", "Buncher", "Solenoid", "Delay", "Fit", "disable"};

} // namespace zefo
