#pragma once
// A discrete sampler: draws an index 0..n-1 with probabilities proportional to n weights.
#include <vector>

namespace zefo {

class RandomGenerator;

class distributionRint {
public:
    explicit distributionRint(int n);   // n weights 0, not valid

    int Count() const { return static_cast<int>(m_table.size()); }
    // Weight i (before Normalize), the cumulative fraction up to and including i (after).
    double Entry(int i) const { return m_table[static_cast<std::size_t>(i)]; }
    void SetEntry(int i, double weight);   // the table becomes not valid
    bool IsValid() const { return m_valid; }

    // The weights become their running sums divided by the total; valid when the total is positive (and
    // then a second call changes nothing). Returns validity.
    bool Normalize();
    // The first index whose cumulative fraction exceeds a uniform draw from gen; 0 when there is none.
    int Sample(RandomGenerator& gen);
    int IndexAt(double u) const;

private:
    std::vector<double> m_table;
    bool m_valid = false;
};

} // namespace zefo
