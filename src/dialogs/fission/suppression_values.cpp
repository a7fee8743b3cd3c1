#include "dialogs/fission/suppression_values.h"

#include "base/number_text.h"
#include "options/s_option.h"

#include <string>

namespace zefo {

namespace {

double suppressionCellValue(std::string_view text)
{
    return ParseLeadingDouble(std::string(text.substr(0, kSuppressionCellLength)).c_str());
}

} // namespace

Result<SuppressionValues> CheckSuppressionValues(std::string_view globalText, std::string_view tkeText)
{
    const SuppressionValues values{suppressionCellValue(globalText), suppressionCellValue(tkeText)};
    const double read[2] = {values.global, values.tke};
    for (int i = 0; i < 2; ++i)
        if (!(read[i] > 0.0 && read[i] < 1.0))   // a NaN is refused too
            return Result<SuppressionValues>::failure(i, kSuppressionRangeText);
    return Result<SuppressionValues>::success(values);
}

SuppressionValues SuppressionValuesOf(const s_option& option)
{
    return {option.FisCS_suppression_Global, option.FisCS_suppression_TKE};
}

void StoreSuppressionValues(s_option& option, const SuppressionValues& values)
{
    option.FisCS_suppression_Global = values.global;
    option.FisCS_suppression_TKE = values.tke;
}

} // namespace zefo
