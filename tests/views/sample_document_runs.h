#pragma once
// What the runs over the sample document's box compare: the store a run leaves, value by value, and an
// ESC that comes at a chosen poll of the calling thread.
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zefo::test {

using StoreValues = std::vector<std::vector<double>>;

// Each entry's nucleus, charge state and values, in the store's order.
inline StoreValues StoreValuesOf(Session& s)
{
    StoreValues entries;
    const CalculatedFragmentStore& store = CalculatedFragments(s.calculation);
    for (int i = 0; i <= store.Top(); ++i) {
        Ccalc& c = store.Entry(i);
        std::vector<double> entry = {c.GetZValue(), c.GetNValue(), c.GetQAsDouble()};
        entry.insert(entry.end(), c.Values(), c.Values() + c.GetValueCount());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A few units in the 12th digit: more than the order of a session's work leaves in a result.
constexpr double kLastBits = 1e-11;
// Values below this are the 1e-99 marker of nothing produced times some factors: equal to one another.
constexpr double kNothingProduced = 1e-90;

// Whether two stores hold the same entries in the same order, each value within relative of the other's
// (0: bit for bit) or both below kNothingProduced; the first entry and value that differ are named.
inline testing::AssertionResult StoresAgree(const StoreValues& got, const StoreValues& expected, double relative)
{
    if (got.size() != expected.size())
        return testing::AssertionFailure() << got.size() << " entries, expected " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].size() != expected[i].size())
            return testing::AssertionFailure() << "entry " << i << " holds " << got[i].size() << " values";
        for (std::size_t k = 0; k < got[i].size(); ++k) {
            const double a = got[i][k], b = expected[i][k];
            const bool same = a == b || (std::isnan(a) && std::isnan(b))
                              || std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b))
                              || (relative > 0.0 && std::fabs(a) < kNothingProduced
                                  && std::fabs(b) < kNothingProduced);
            if (!same)
                return testing::AssertionFailure()
                       << "entry " << i << " (Z " << expected[i][0] << ", N " << expected[i][1] << ") value " << k
                       << ": " << a << ", expected " << b;
        }
    }
    return testing::AssertionSuccess();
}

// ESC on the calling thread at its n-th poll; a question is answered Yes and kept.
class EscapeAtPoll : public UserHooks {
public:
    explicit EscapeAtPoll(int n) : m_n(n) {}
    bool checkEscapeBreak() override { return ++m_polls == m_n; }
    int messageBox(const std::string&, const std::string& text, unsigned) override
    {
        questions.push_back(text);
        return IDYES;
    }
    std::vector<std::string> questions;

private:
    int m_n;
    int m_polls = 0;
};

} // namespace zefo::test
