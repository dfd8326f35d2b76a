#pragma once
// Counts heap allocations made by this process, so benchmarks can report
// how many a measured step makes (the frame loop should make none), and
// keeps the high-water mark of the bytes held through operator new, so they
// can report the peak a step reaches.

#include <atomic>
#include <cstddef>

namespace tk::bench {

std::size_t AllocationCount();
// Bytes held through operator new now, and the most held since the last
// ResetPeakHeapBytes (which starts the mark at what is held now).
std::size_t HeapBytes();
std::size_t PeakHeapBytes();
void ResetPeakHeapBytes();

} // namespace tk::bench
