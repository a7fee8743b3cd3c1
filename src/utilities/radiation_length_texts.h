#pragma once
// What the radiation-length calculator shows for a material: its formula and its radiation length X0 by
// Tsai's formula and by the compact formula, in g/cm2 with two decimals.
#include <string>

namespace zefo {

class Compound;

struct RadiationLengthTexts {
    std::string formula;
    std::string tsai_gcm2;      // "%.2f"
    std::string compact_gcm2;   // "%.2f"
};

RadiationLengthTexts RadiationLengthTextsOf(const Compound& material);

} // namespace zefo
