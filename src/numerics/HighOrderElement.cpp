#include "numerics/HighOrderElement.h"

#include "base/number_text.h"

#include <algorithm>

namespace zefo {

void HighOrderElement::Set(int newOrder, int newRow, int newUnits, const int* newIndices, double newValue)
{
    order = newOrder;
    row = newRow;
    units = newUnits;
    std::copy_n(newIndices, indices.size(), indices.begin());
    value = newValue;
}

bool HighOrderElement::SameIndices(const int* key) const
{
    return order == key[0] && row == key[1] && std::equal(indices.begin(), indices.end(), key + 2);
}

bool HighOrderElement::Read(const char* text)
{
    units = 0;
    int fields[8] = {};
    const char* p = text;
    for (int& field : fields) {
        // A token reader that meets the line end reports it only by a null position afterwards; look
        // first, so that a missing number is not taken as 0.
        if (!p || !SkipSeparators(p)) {
            order = -1;
            return false;
        }
        p = ReadIntToken(field, p);
    }
    order = fields[0];
    row = fields[1];
    std::copy_n(fields + 2, indices.size(), indices.begin());
    if (!p || !SkipSeparators(p)) {
        order = -1;
        return false;
    }
    ReadDoubleToken(value, p);
    return true;
}

bool HighOrderElement::IsUsable() const
{
    if (order < 0 || order > static_cast<int>(indices.size()) || row < 0 || row > 5)
        return false;
    return std::all_of(indices.begin(), indices.begin() + order, [](int k) { return k >= 0 && k <= 5; });
}

void HighOrderElement::ConvertUnits(int newUnits)
{
    if (newUnits == units)
        return;
    units = newUnits;
    const double r = row % 2 != 0 ? 1.0 : (newUnits != 0 ? 0.1 : 10.0);
    const int used = std::clamp(order, 0, static_cast<int>(indices.size()));
    const int lengths = static_cast<int>(
        std::count_if(indices.begin(), indices.begin() + used, [](int k) { return k % 2 == 0; }));
    double e = 1.0;
    for (int k = 0; k < lengths; ++k)
        e *= 10.0;
    if (newUnits == 0)
        e = 1.0 / e;
    value *= e * r;
}

} // namespace zefo
