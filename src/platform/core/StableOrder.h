#pragma once
// Stable insertion sort for the handful of cameras or canvases drawn each
// frame: std::stable_sort may allocate a buffer, and the frame must not.

#include <cstddef>
#include <vector>

namespace tk {

template<typename T, typename Less>
void StableOrder(std::vector<T>& items, Less less)
{
    for (size_t i = 1; i < items.size(); ++i) {
        T moving = items[i];
        size_t j = i;
        for (; j > 0 && less(moving, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = moving;
    }
}

} // namespace tk
