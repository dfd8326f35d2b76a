#pragma once
// TK_ASSERT(condition, message): stops the program on a programming error,
// printing file:line, the condition and the message on stderr, then aborts.
//
// Unlike assert() it does not depend on NDEBUG: the build that runs the
// tests (Release and the sanitizer build) is the build that ships, so the
// checks that guard against misuse run wherever the tests do. Use it for
// what a caller must never do (dereferencing an absent Ref, a second
// instance of a single-instance system), never for bad input, which gets a
// clear error and a way on.

namespace tk {

[[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);

} // namespace tk

#define TK_ASSERT(condition, message)                                                                                  \
    (static_cast<bool>(condition) ? static_cast<void>(0)                                                               \
                                  : ::tk::AssertionFailed(#condition, message, __FILE__, __LINE__))
