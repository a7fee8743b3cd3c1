#include "support/counting_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_live{0};
std::atomic<std::size_t> g_largest{0};

// Counts an allocation of size bytes that gave p.
void* counted(std::size_t size, void* p) noexcept
{
    ++g_allocations;
    for (std::size_t seen = g_largest.load(); size > seen && !g_largest.compare_exchange_weak(seen, size);) {
    }
    if (p)
        ++g_live;
    return p;
}

void* allocate(std::size_t size) noexcept { return counted(size, std::malloc(size == 0 ? 1 : size)); }

// Over-aligned types (the state a thread writes all the time, on cache lines of its own) come here.
void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    const auto a = static_cast<std::size_t>(alignment);
    return counted(size, std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a));
}

// The replaced operator delete ends here; GCC sees the inlined free and takes it for a mismatch with new,
// though every pointer it gets came from malloc or aligned_alloc above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void release(void* p) noexcept
{
    if (p)
        --g_live;
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
} // namespace

namespace zefo::test {
long AllocationCount() { return g_allocations.load(); }
long LiveAllocations() { return g_live.load(); }
std::size_t LargestAllocation() { return g_largest.load(); }
void ResetLargestAllocation() { g_largest = 0; }
} // namespace zefo::test

void* operator new(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
