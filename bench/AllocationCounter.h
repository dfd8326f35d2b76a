#pragma once
// Counts heap allocations made by this process, so benchmarks can report
// how many a measured step makes (the frame loop should make none).

#include <atomic>
#include <cstddef>

namespace tk::bench {

std::size_t AllocationCount();

} // namespace tk::bench
