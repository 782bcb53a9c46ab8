#pragma once
// Benchmarks that link bench_support count every heap allocation of the process: the global
// allocation functions are replaced, so a figure of allocations per frame can be reported.
#include <cstddef>

namespace bench {
// Allocations made so far by the whole process (all threads).
std::size_t AllocationCount();
}  // namespace bench
