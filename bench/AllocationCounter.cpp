/*
 * Puts the process's operator new and delete on malloc and free, adding a block's
 * malloc_usable_size to shared atomics when it is made and subtracting the same measure on
 * release, so the byte total balances without a header.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations { 0 };
std::atomic<std::size_t> g_heapBytes { 0 };
std::atomic<std::size_t> g_peakHeapBytes { 0 };

void Release(void* p) noexcept
{
    if (p)
        g_heapBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
} // namespace

std::size_t tk::bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t tk::bench::HeapBytes() { return g_heapBytes.load(std::memory_order_relaxed); }
std::size_t tk::bench::PeakHeapBytes() { return g_peakHeapBytes.load(std::memory_order_relaxed); }
void tk::bench::ResetPeakHeapBytes() { g_peakHeapBytes.store(HeapBytes(), std::memory_order_relaxed); }

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as out of memory.
    if (void* p = std::malloc(size ? size : 1)) {
        // fetch_add returns the total from before this block, so its size is added again.
        std::size_t held = g_heapBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
        std::size_t peak = g_peakHeapBytes.load(std::memory_order_relaxed);
        // A failed exchange reloads peak; the loop ends once held is stored or another thread's
        // mark is as high.
        while (held > peak && !g_peakHeapBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) { }
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
