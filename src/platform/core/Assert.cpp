/*
 * Reports a failed check and ends the process without running destructors.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace tk {

void AssertionFailed(const char* condition, const char* message, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: %s (failed: %s)\n", file, line, message, condition);
    // abort() need not flush streams, so buffered text could be lost.
    std::fflush(stderr);
    std::abort();
}

} // namespace tk
