#include "skin/core/HoldTimer.h"

#include "engine/MillisecondClock.h"

namespace kx
{
void HoldTimer::start() noexcept
{
    active = true;
    startMs = MillisecondClock::now();
}

bool HoldTimer::isHolding() noexcept
{
    // Unsigned difference: correct across a wrap of the counter.
    if (active && MillisecondClock::now() - startMs > holdMs)
        active = false;

    return active;
}
} // namespace kx
