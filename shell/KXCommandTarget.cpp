#include "shell/KXCommandTarget.h"

namespace kx
{
KXCommandTarget::KXCommandTarget() = default;
KXCommandTarget::~KXCommandTarget() = default;

juce::ApplicationCommandTarget* KXCommandTarget::getNextCommandTarget()
{
    return nullptr;
}

void KXCommandTarget::getAllCommands (juce::Array<juce::CommandID>&) {}

void KXCommandTarget::getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) {}

bool KXCommandTarget::perform (const InvocationInfo&)
{
    return false;
}
} // namespace kx
