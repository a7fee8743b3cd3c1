#pragma once
// The check that a value type's operator== serves as a snapshot: a copy changed in one respect differs
// from its source, and assigning the source back makes it equal again.
#include <gtest/gtest.h>

#include <cstddef>

namespace zefo::test {

template <class Value>
struct SnapshotChange {
    const char* what;
    void (*apply)(Value&);
};

template <class Value, std::size_t N>
void ExpectEachChangeSeenAndUndone(const Value& source, const SnapshotChange<Value> (&changes)[N])
{
    for (const SnapshotChange<Value>& change : changes) {
        SCOPED_TRACE(change.what);
        Value changed(source);
        change.apply(changed);
        EXPECT_FALSE(changed == source);
        changed = source;
        EXPECT_TRUE(changed == source);
    }
}

} // namespace zefo::test
