#include "numerics/distributionRint.h"

#include "numerics/random_numbers.h"

#include <algorithm>

namespace zefo {

distributionRint::distributionRint(int n) : m_table(static_cast<std::size_t>(std::max(n, 0)), 0.0) {}

void distributionRint::SetEntry(int i, double weight)
{
    m_table[static_cast<std::size_t>(i)] = weight;
    m_valid = false;
}

bool distributionRint::Normalize()
{
    if (m_valid)
        return true;
    double total = 0.0;
    for (double& entry : m_table) {
        total += entry;
        entry = total;
    }
    if (total > 0.0) {
        for (double& entry : m_table)
            entry /= total;
        m_valid = true;
    }
    return m_valid;
}

int distributionRint::IndexAt(double u) const
{
    const auto found = std::find_if(m_table.begin(), m_table.end(), [u](double entry) { return u < entry; });
    return found == m_table.end() ? 0 : static_cast<int>(found - m_table.begin());
}

int distributionRint::Sample(RandomGenerator& gen) { return IndexAt(UniformRandom(gen)); }

} // namespace zefo
