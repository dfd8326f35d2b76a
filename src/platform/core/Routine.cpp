/*
 * Turns each co_await into a record on the routine's promise: the kind of wait, its wake time, and
 * the frame and serial in which it began. The scheduler reads these to decide whom to resume.
 */
#include "platform/core/Routine.h"

#include "platform/core/Time.h"

namespace tk {

namespace {
uint64_t g_waitSerial = 1;

void Begin(Routine::promise_type& promise, RoutineWait wait, double wakeAt)
{
    promise.wait = wait;
    promise.wakeAt = wakeAt;
    promise.issuedFrame = Time::frameCount();
    // Serials rise across all routines, so sorting by them gives the order in which waits began.
    promise.issuedSerial = g_waitSerial++;
}
} // namespace

uint64_t detail::CurrentWaitSerial() { return g_waitSerial; }

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame)
{
    Begin(*this, RoutineWait::NextFrame, 0);
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(EndOfFrame)
{
    Begin(*this, RoutineWait::EndOfFrame, 0);
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Seconds wait)
{
    // The deadline is fixed once, when the wait begins.
    Begin(*this, RoutineWait::Seconds, Time::timeExact() + wait.seconds);
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(RealSeconds wait)
{
    Begin(*this, RoutineWait::RealSeconds, Time::realTimeExact() + wait.seconds);
    return {};
}

} // namespace tk
