#pragma once

namespace zefo {

// Raises a counter (a busy count, say) for a scope; a null counter is left alone.
class ScopedCount {
public:
    explicit ScopedCount(int* count) : m_count(count)
    {
        if (m_count)
            ++*m_count;
    }
    ~ScopedCount()
    {
        if (m_count)
            --*m_count;
    }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int* m_count;
};

} // namespace zefo
