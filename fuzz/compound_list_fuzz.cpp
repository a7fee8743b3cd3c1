// The compound list of the material dialogs (compound.dat): read from the file and from its text, which
// agree; every row keeps its columns, and its formula and density read without harm.
#include "fuzz_support.h"

#include "dialogs/materials/compound_list.h"

#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "compound.dat", data, size);
    const Result<CompoundList> read = ReadCompoundList(in.string());
    fuzz::Require(static_cast<bool>(read), "compound list: a written file could not be read");
    const CompoundList parsed = ParseCompoundList(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::Require(*read.value == parsed, "compound list: the file and its text differ");
    for (const auto& section : parsed.sections)
        for (const std::string& row : section) {
            fuzz::Require(row.size() > static_cast<std::size_t>(kDensityColumn),
                          "compound list: a row without its density column");
            const std::vector<FormulaElement> elements = ParseCompoundFormula(row);
            fuzz::Require(static_cast<int>(elements.size()) <= kMaxFormulaElements,
                          "compound list: more formula elements than a compound holds");
            for (const FormulaElement& element : elements)
                fuzz::Require(element.atoms >= 1, "compound list: an element without atoms");
            (void)CompoundRowDensity_gcm3(row);
        }
    return 0;
}
