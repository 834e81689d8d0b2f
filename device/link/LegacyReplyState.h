#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** What the reply matcher of older devices remembers of their unsolicited notifications. */
struct LegacyReplyState
{
};
} // namespace kx
