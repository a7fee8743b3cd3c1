#pragma once
// The size of a cache line of the processors the program runs on (x86-64, and the 64-byte lines of most
// others). State that one thread writes all the time and another thread's state sits beside is aligned to
// it: two threads that write to the same line, each to its own data, pass the line between their cores at
// every write (false sharing).
#include <cstddef>

namespace zefo {

inline constexpr std::size_t kCacheLine_bytes = 64;

} // namespace zefo
