#include "support/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_live{0};
std::atomic<std::size_t> g_largest{0};

void* allocate(std::size_t size) noexcept
{
    ++g_allocations;
    for (std::size_t seen = g_largest.load(); size > seen && !g_largest.compare_exchange_weak(seen, size);) {
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p)
        ++g_live;
    return p;
}

void release(void* p) noexcept
{
    if (p)
        --g_live;
    std::free(p);
}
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
