#include "dialogs/materials/compound_list.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/Compound.h"
#include "options/s_paths.h"


namespace zefo {

namespace {

// Characters of a line seen at once (a 200-character buffer with its terminating zero).
constexpr std::size_t kCompoundListChunkLength = 199;

bool isFormulaLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isFormulaDigit(char c) { return c >= '0' && c <= '9'; }

// One row of a section from a chunk that ended with its line end (the line end not included).
void addCompoundRow(std::vector<std::string>& rows, std::string_view chunk)
{
    if (!chunk.empty() && chunk.back() == '\r')
        chunk.remove_suffix(1);   // a list saved with CR LF line ends
    const std::size_t first = chunk.find(',');
    if (first == std::string_view::npos)
        return;
    const std::size_t second = chunk.find(',', first + 1);
    if (second == std::string_view::npos)
        return;
    rows.push_back(FormatCompoundRow(chunk.substr(0, first), chunk.substr(first + 1, second - first - 1),
                                     chunk.substr(second + 1)));
}

} // namespace

CompoundList ParseCompoundList(std::string_view text)
{
    CompoundList list;
    int sectionsOpened = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A chunk: up to and including the next line end, at most 199 characters.
        const std::size_t newline = text.find('\n', pos);
        const std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::size_t end = std::min(lineEnd, pos + kCompoundListChunkLength);
        const std::string_view chunk = text.substr(pos, end - pos);
        pos = end;
        if (chunk.front() == '*') {
            ++sectionsOpened;
            continue;
        }
        if (sectionsOpened < 1 || sectionsOpened > kCompoundSections || chunk.back() != '\n')
            continue;
        addCompoundRow(list.sections[sectionsOpened - 1], chunk.substr(0, chunk.size() - 1));
    }
    return list;
}

std::string CompoundListPath(const s_paths& paths) { return paths.binFolder() + kCompoundListFile; }

Result<CompoundList> ReadCompoundList(const std::string& path)
{
    // A regular file only: a folder read as a stream threw, and a FIFO would hold the open.
    std::string text;
    std::string why;
    if (!ReadTextFile(path, text, &why))
        return Result<CompoundList>::failure(1, why);
    return Result<CompoundList>::success(ParseCompoundList(text));
}

std::string FormatCompoundRow(std::string_view name, std::string_view formula, std::string_view density)
{
    // Each field starts at its column, or right after an over-long field before it.
    std::string row(name);
    row.resize(std::max<std::size_t>(row.size(), kFormulaColumn), ' ');
    row += formula;
    row.resize(std::max<std::size_t>(row.size(), kDensityColumn), ' ');
    row += density;
    row += ' ';
    return row;
}

std::vector<FormulaElement> ParseCompoundFormula(std::string_view rowText)
{
    std::vector<FormulaElement> elements;
    if (rowText.size() <= static_cast<std::size_t>(kFormulaColumn))
        return elements;
    const std::string_view f = rowText.substr(kFormulaColumn, kFormulaLength);
    std::size_t i = 0;
    while (i < f.size() && static_cast<int>(elements.size()) < kMaxFormulaElements) {
        if (!isFormulaLetter(f[i])) {
            ++i;
            continue;
        }
        FormulaElement element;
        element.symbol.assign(1, f[i]);
        ++i;
        if (i < f.size() && isFormulaLetter(f[i]))
            element.symbol += f[i++];
        else
            element.symbol += ' ';
        while (i < f.size() && f[i] == ' ')
            ++i;
        int count = 0;
        while (i < f.size() && isFormulaDigit(f[i]) && count < 100000000)   // no int overflow
            count = count * 10 + (f[i++] - '0');
        element.atoms = count > 0 ? count : 1;
        elements.push_back(std::move(element));
    }
    return elements;
}

double CompoundRowDensity_gcm3(std::string_view rowText)
{
    if (rowText.size() <= static_cast<std::size_t>(kDensityColumn))
        return 0.0;
    const std::string density(rowText.substr(kDensityColumn));
    return ParseLeadingDouble(density.c_str());
}

void ApplyCompoundRow(Compound& material, std::string_view rowText, int section)
{
    Compound chosen(material);
    section == kGasSection ? chosen.SetGas() : chosen.SetSolid();
    for (int i = 1; i < Compound::kIngredients; ++i)
        chosen.SetIngredientUsed(i, false, false);
    int k = 0;
    for (const FormulaElement& element : ParseCompoundFormula(rowText)) {
        chosen.SetIngredientUsed(k, true, false);
        chosen.SetIngredientName(k, element.symbol, false);
        (void)chosen.SetIngredientAtoms(k, element.atoms, false);   // counts are 1 or more here
        ++k;
    }
    chosen.SetDensity(CompoundRowDensity_gcm3(rowText));
    material.Assign(chosen);
}

} // namespace zefo
