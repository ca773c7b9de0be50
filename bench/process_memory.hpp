#pragma once
// The process's memory as the memory benchmarks count it.

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace bench {

// Heap the allocator has handed out, its own headers and mapped blocks included.
inline std::size_t HeapInUse() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Resident bytes (/proc/self/statm), freed heap pages given back first.
inline double ResidentBytes() {
  ::malloc_trim(0);
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

}  // namespace bench
