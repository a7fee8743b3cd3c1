#include "beamline/cosy_map.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "beamline/BLOCK_Optic.h"
#include "numerics/HighOrderElement.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "platform/stored_path.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

namespace zefo {

namespace {

constexpr int kCosyFieldWalk = 10;      // characters examined back from the line end, the blank included
constexpr int kCosyMinFieldDigits = 6;
constexpr int kCosyCoefficients = 5;    // x, a, y, b, l of the result; d is never written

bool isCosyBlank(char c) { return c == ' ' || c == '\t'; }
bool isCosyLineTail(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the exponent field starts (just after its blank); the line has been checked by ParseCosyExponents.
std::size_t cosyFieldStart(std::string_view line)
{
    std::size_t end = line.size();
    while (end > 0 && isCosyLineTail(line[end - 1]))
        --end;
    std::size_t i = end;
    while (i > 0 && !isCosyBlank(line[i - 1]))
        --i;
    return i;
}

// What one read has gathered, taken into the block only when the whole file was usable.
struct CosyMapRead {
    OPTICAL_MATRIX first;
    SecondOrderSet second;
    std::vector<HighOrderElement> higher;
    int status = 1;
};

// One coefficient line of order k with the coordinate indices of its term.
void takeCosyLine(std::string_view line, int k, const std::array<int, kCosyMaxOrder>& indices, CosyMapRead& read,
              CosyMapCounters& counters)
{
    ++counters.lines;
    // Only what stands in front of the exponent field counts as values: five are needed.
    const std::string values(line.substr(0, cosyFieldStart(line)));
    // The numbers are printed in fixed-width fields, so a negative one may follow the previous without a
    // blank ("0.15E+00-0.25E+00"): each number is read where the last one ended.
    double v[kCosyCoefficients] = {};
    int count = 0;
    const char* pos = values.c_str();
    while (count < kCosyCoefficients) {
        while (isCosyBlank(*pos))
            ++pos;
        const char* end = pos;
        const double value = ParseLeadingDouble(pos, &end);
        if (end == pos)
            break;
        v[count++] = value;
        pos = end;
    }
    if (count < kCosyCoefficients) {
        // Which values a short line would give is not known: none of it is used.
        read.status = kCosyMapShortLine;
        return;
    }
    if (k == 1) {
        for (int r = 0; r < kCosyCoefficients; ++r)
            read.first(r, indices[0]) = v[r];
    } else if (k == 2) {
        // Coefficient (r | j k) with j >= k sits at row j, column k of matrix r.
        for (int r = 0; r < kCosyCoefficients; ++r) {
            read.second[r](indices[1], indices[0]) = v[r];
            if (v[r] != 0.0)
                ++counters.secondOrder;
        }
    } else {
        for (int r = 0; r < kCosyCoefficients; ++r) {
            if (v[r] == 0.0)
                continue;
            ++counters.higherOrder;
            std::array<int, 6> all{};   // the element keeps six index places
            std::copy(indices.begin(), indices.end(), all.begin());
            HighOrderElement element;
            element.Set(k, r, kUnitsCentimetre, all.data(), v[r]);
            read.higher.push_back(element);
        }
    }
}

void readCosyLine(std::string_view line, CosyMapRead& read, CosyMapCounters& counters)
{
    std::array<int, kCosyMaxOrder> indices{};
    const int k = ParseCosyExponents(line, indices);
    if (k >= 1 && k <= kCosyMaxOrder)
        takeCosyLine(line, k, indices, read, counters);
}

} // namespace

int ParseCosyExponents(std::string_view line, std::array<int, kCosyMaxOrder>& indices)
{
    std::size_t end = line.size();
    while (end > 0 && isCosyLineTail(line[end - 1]))
        --end;
    if (end == 0)
        return kCosyFieldAtLineStart;
    // Walk back from the last character to the blank in front of the field.
    std::size_t start = 0;
    bool found = false;
    std::size_t i = end;
    for (int walked = 0; walked < kCosyFieldWalk; ++walked) {
        const char c = line[i - 1];
        if (isCosyBlank(c)) {
            start = i;
            found = true;
            break;
        }
        if (c < '0' || c > '5')
            return kCosyFieldBadCharacter;
        if (--i == 0)
            return kCosyFieldAtLineStart;
    }
    if (!found)
        return kCosyFieldTooLong;
    const std::string_view field = line.substr(start, end - start);
    if (field.size() < static_cast<std::size_t>(kCosyMinFieldDigits))
        return kCosyFieldTooShort;
    int order = 0;
    for (std::size_t p = 0; p < field.size(); ++p) {
        const int e = field[p] - '0';
        if (e == 0)
            continue;
        if (p >= static_cast<std::size_t>(kOpticCoordinates))
            return kCosyFieldExtraExponent;
        for (int n = 0; n < e; ++n, ++order)
            if (order < kCosyMaxOrder)
                indices[static_cast<std::size_t>(order)] = static_cast<int>(p);
    }
    return order;
}

int ReadCosyMap(std::istream& stream, BLOCK_Optic& block, MATRIX& M, int set, CosyMapCounters& counters)
{
    CosyMapRead read;
    read.first.SetUnits(kUnitsCentimetre);
    for (int i = 0; i < kOpticCoordinates; ++i)
        read.second[i].SetUnits(kUnitsCentimetre);
    const int linesBefore = counters.lines;
    std::string text;
    while (std::getline(stream, text)) {
        // Byte-order marks at the start of a line are no part of it: one in front of a coefficient line
        // made it short, and the whole map was refused.
        const std::string_view line = WithoutByteOrderMarks(text);
        // A line longer than the reader takes at once is read on as the following lines.
        for (std::size_t at = 0;; at += kCosyMaxLineLength) {
            readCosyLine(line.substr(at, kCosyMaxLineLength), read, counters);
            if (at + kCosyMaxLineLength >= line.size())
                break;
        }
    }
    if (counters.lines == linesBefore || read.status <= 0)
        return read.status;
    M = read.first;
    SecondOrderSet& target = set == 0 ? block.OwnSecondOrder() : block.CumulativeSecondOrder();
    target = read.second;
    HighOrderElementList& list = block.HighOrderElements();
    list.Flush();
    for (const HighOrderElement& element : read.higher)
        list.AddElement(element);
    block.SetSecondOrder(false);
    block.SetHighOrder(false);
    return read.status;
}

int ReadLinkedCosyMap(BLOCK_Optic& block, const std::string& filesFolder)
{
    if (!block.HasLinkedMap())
        return kCosyMapNoFile;
    const std::filesystem::path path = ResolveStoredPath(block.GetLinkedMapName(), filesFolder);
    std::string text;
    if (!ReadTextFile(path, text))   // a regular file only: no folder, no FIFO wait
        return kCosyMapNoFile;
    std::istringstream file(text);
    CosyMapCounters counters;
    const int status = ReadCosyMap(file, block, block.OwnMatrix(), 0, counters);
    if (counters.lines == 0)
        return kCosyMapNoLines;
    if (status <= 0)
        return kCosyMapShortLine;
    if (counters.secondOrder > 0)
        block.SetSecondOrder(true);
    if (counters.secondOrder > 0 && counters.higherOrder > 0)
        block.SetHighOrder(true);
    return counters.lines;
}

std::string CosyExponentCode(const HighOrderElement& element)
{
    std::string code = "0-000000";
    code[0] = static_cast<char>('1' + (element.row >= 0 && element.row < kOpticCoordinates ? element.row : 0));
    for (int n = 0; n < element.order && n < static_cast<int>(element.indices.size()); ++n) {
        const int index = element.indices[static_cast<std::size_t>(n)];
        if (index >= 0 && index < kOpticCoordinates)
            ++code[static_cast<std::size_t>(2 + index)];
    }
    return code;
}

} // namespace zefo
