// The framework declares the message thread of Linux plug-ins beside its X11 window system, so
// this file includes the X11 headers; it stays out of the batched compiles (plugins/CMakeLists.txt),
// where their macros would reach other files.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "engine/processor/HostedFramework.h"

namespace kx
{
// Destroyed in reverse order: the message thread stops while the user interface still exists.
struct HostedFramework::Shares
{
    juce::ScopedJuceInitialiser_GUI userInterface;
   #if JUCE_LINUX || JUCE_BSD
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
   #endif
};

HostedFramework::HostedFramework()
    : shares (std::make_unique<Shares>())
{
}

HostedFramework::~HostedFramework() = default;
} // namespace kx
