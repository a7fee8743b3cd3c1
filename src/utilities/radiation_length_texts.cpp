#include "utilities/radiation_length_texts.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/radiation_length.h"

namespace zefo {

namespace {

constexpr double kGramPerMilligram = 0.001;
constexpr int kTsaiMode = 0, kCompactMode = 1;

} // namespace

RadiationLengthTexts RadiationLengthTextsOf(const Compound& material)
{
    return {material.FormulaText(-1),
            StringPrintf("%.2f", RadiationLengthOfCompound(material, kTsaiMode) * kGramPerMilligram),
            StringPrintf("%.2f", RadiationLengthOfCompound(material, kCompactMode) * kGramPerMilligram)};
}

} // namespace zefo
