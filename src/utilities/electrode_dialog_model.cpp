/*
 * Both directions walk kElectrodeCells and reach the electrode through its member pointers, so
 * text i belongs to the same member when shown and when read.
 */
#include "utilities/electrode_dialog_model.h"

#include "base/number_text.h"

#include <cstdlib>

namespace zefo {

std::array<std::string, 6> ElectrodeCellTexts(const o_electrode& electrode)
{
    std::array<std::string, 6> texts;
    for (std::size_t i = 0; i < kElectrodeCells.size(); ++i)
        texts[i] = FormatNumber(kElectrodeCells[i].format, electrode.*kElectrodeCells[i].member);
    return texts;
}

void ReadElectrodeCells(o_electrode& electrode, const std::array<std::string, 6>& texts)
{
    for (std::size_t i = 0; i < kElectrodeCells.size(); ++i) {
        // Characters past the limit are dropped before conversion; text that does not start with a
        // number becomes 0.
        const std::string text = texts[i].substr(0, kElectrodeCellLength);
        electrode.*kElectrodeCells[i].member = std::atof(text.c_str());
    }
}

} // namespace zefo
