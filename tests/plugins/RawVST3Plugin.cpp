/*
 * Drives a VST3 bundle through the SDK's interfaces directly. The constructor opens the shared
 * library inside the bundle, calls its entry point and takes the factory. It then creates the
 * component of the last audio-effect class, initialises the component and its controller with one
 * host application object, and connects their connection points both ways. Any failed step stores
 * a short text in error and stops there, leaving later parts null. The other methods each forward
 * one SDK call and turn its answer into a bool, and unload takes the construction apart in
 * reverse.
 */
#include "tests/plugins/RawVST3Plugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's interfaces and its example host application: their code and identifiers are compiled
// once, into the framework's hosting code that the test links. (The framework's header undefines
// the SDK's helper macros, so the host classes come first.)
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wextra")
#include <public.sdk/source/vst/hosting/hostclasses.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstring>
#include <dlfcn.h>

namespace kx::test
{
namespace sb = Steinberg;
namespace vst = Steinberg::Vst;

// Holds the library handle and every SDK object behind a pointer, so the header needs no SDK
// types. Unload releases the objects in a fixed order.
struct RawVST3Plugin::Module
{
    void* library = nullptr;
    sb::IPtr<sb::IPluginFactory> factory;
    sb::IPtr<vst::HostApplication> host;
    sb::IPtr<vst::IComponent> component;
    sb::IPtr<vst::IAudioProcessor> processor;
    sb::IPtr<vst::IEditController> controller;
    sb::IPtr<vst::IConnectionPoint> componentPoint, controllerPoint;

    // queryInterface hands back a reference, which owned adopts without adding another. A null
    // object or a refusal yields an empty pointer.
    template <typename Interface>
    static sb::IPtr<Interface> query (sb::FUnknown* object)
    {
        Interface* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, (void**) &result) != sb::kResultOk)
            return {};
        return sb::owned (result);
    }

    // Needs factory to be set. Each call makes a new instance, adopted the same way as in query.
    template <typename Interface>
    sb::IPtr<Interface> create (const sb::TUID classId)
    {
        Interface* result = nullptr;
        if (factory->createInstance (classId, Interface::iid, (void**) &result) != sb::kResultOk)
            return {};
        return sb::owned (result);
    }
};

RawVST3Plugin::RawVST3Plugin (const juce::File& bundle)
    : module (std::make_unique<Module>())
{
    auto& m = *module;
    // For a bundle Cab.vst3 this is Contents/x86_64-linux/Cab.so.
    const auto library = bundle.getChildFile ("Contents/x86_64-linux")
                             .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    // RTLD_NOW resolves every symbol at load, so a missing symbol fails here rather than in a
    // later call.
    m.library = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (m.library == nullptr)
    {
        error = "dlopen: " + juce::String (dlerror());
        return;
    }

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = sb::IPluginFactory* (*)();
    auto entry = reinterpret_cast<EntryFunction> (dlsym (m.library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (m.library, "GetPluginFactory"));
    // ModuleEntry receives the library handle and must succeed before the factory is asked for.
    if (entry == nullptr || getFactory == nullptr || ! entry (m.library))
    {
        error = "module entry";
        return;
    }
    // owned adopts the reference that GetPluginFactory returns.
    m.factory = sb::owned (getFactory());

    sb::TUID componentId {};
    bool found = false;
    // No break: componentId is overwritten on each match, so with several audio-effect classes the
    // last one is used.
    for (sb::int32 i = 0; m.factory != nullptr && i < m.factory->countClasses(); ++i)
    {
        sb::PClassInfo info;
        if (m.factory->getClassInfo (i, &info) == sb::kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentId, info.cid, sizeof (sb::TUID));
            found = true;
        }
    }
    if (! found)
    {
        error = "no audio effect class";
        return;
    }

    // The same host object is the context for both halves.
    m.host = sb::owned (new vst::HostApplication());
    m.component = m.create<vst::IComponent> (componentId);
    if (m.component == nullptr || m.component->initialize (m.host) != sb::kResultOk)
    {
        error = "component";
        return;
    }
    // The processor is another interface of the component, not a separate object.
    m.processor = Module::query<vst::IAudioProcessor> (m.component);

    sb::TUID controllerId {};
    // The controller is a separate class, created only if the component names one.
    if (m.component->getControllerClassId (controllerId) == sb::kResultOk)
        m.controller = m.create<vst::IEditController> (controllerId);
    if (m.processor == nullptr || m.controller == nullptr || m.controller->initialize (m.host) != sb::kResultOk)
    {
        error = "processor or controller";
        return;
    }

    m.componentPoint = Module::query<vst::IConnectionPoint> (m.component);
    m.controllerPoint = Module::query<vst::IConnectionPoint> (m.controller);
    // If connecting fails, the points stay set but error is not empty, so isLoaded is false.
    if (m.componentPoint == nullptr || m.controllerPoint == nullptr
        || m.componentPoint->connect (m.controllerPoint) != sb::kResultOk
        || m.controllerPoint->connect (m.componentPoint) != sb::kResultOk)
        error = "connection";
}

RawVST3Plugin::~RawVST3Plugin()
{
    // After an explicit unload this call does nothing more, because unload clears every field it
    // uses.
    unload();
}

bool RawVST3Plugin::isLoaded() const
{
    // True only when construction got as far as the connection points and no step set an error.
    return module->controllerPoint != nullptr && error.isEmpty();
}

// Dereferences component, so it needs a plug-in that loaded. A bus whose info query does not
// answer kResultTrue is left out of the list.
juce::String RawVST3Plugin::describeAudioBuses() const
{
    juce::StringArray directions;
    for (const auto direction : { vst::kInput, vst::kOutput })
    {
        juce::StringArray buses;
        for (sb::int32 i = 0; i < module->component->getBusCount (vst::kAudio, direction); ++i)
        {
            vst::BusInfo info {};
            if (module->component->getBusInfo (vst::kAudio, direction, i, info) == sb::kResultTrue)
                buses.add (juce::String (info.busType == vst::kMain ? "main " : "aux ") + juce::String (info.channelCount));
        }
        directions.add (juce::String (direction == vst::kInput ? "in: " : "out: ") + buses.joinIntoString (", "));
    }
    return directions.joinIntoString (" | ");
}

bool RawVST3Plugin::setBusArrangements (juce::uint64 input, juce::uint64 output)
{
    // Only bus 0 is set in each direction.
    vst::SpeakerArrangement in = input, out = output;
    return module->processor->setBusArrangements (&in, 1, &out, 1) == sb::kResultTrue;
}

bool RawVST3Plugin::activateBus (bool isInput, bool shouldBeActive)
{
    // Always audio bus index 0 in the chosen direction.
    return module->component->activateBus (vst::kAudio, isInput ? vst::kInput : vst::kOutput, 0, shouldBeActive)
           == sb::kResultTrue;
}

bool RawVST3Plugin::setupProcessing (int processMode, int maxSamplesPerBlock, double sampleRate)
{
    // Samples are always 32-bit float, matching the float buffers that process passes.
    vst::ProcessSetup setup { processMode, vst::kSample32, maxSamplesPerBlock, sampleRate };
    return module->processor->setupProcessing (setup) == sb::kResultOk;
}

bool RawVST3Plugin::setActive (bool shouldBeActive)
{
    return module->component->setActive (shouldBeActive) == sb::kResultOk;
}

bool RawVST3Plugin::setProcessing (bool shouldProcess)
{
    return module->processor->setProcessing (shouldProcess) == sb::kResultOk;
}

bool RawVST3Plugin::setState (const juce::MemoryBlock& state)
{
    // A host hands the same stored bytes to the component and then to its controller, whose
    // answer (the SDK's base class says "not implemented") it does not rely on.
    auto stream = sb::owned (new sb::MemoryStream());
    sb::int32 written = 0;
    // The bytes are written once and rewound before each reader, so the component and then the
    // controller both read them from the start.
    stream->write (const_cast<void*> (state.getData()), (sb::int32) state.getSize(), &written);
    stream->seek (0, sb::IBStream::kIBSeekSet, nullptr);
    if (module->component->setState (stream) != sb::kResultOk)
        return false;
    stream->seek (0, sb::IBStream::kIBSeekSet, nullptr);
    module->controller->setComponentState (stream);
    return true;
}

bool RawVST3Plugin::process (float* const* inputs, int numInputChannels,
                             float* const* outputs, int numOutputChannels,
                             int numSamples, int processMode)
{
    // Each direction is one bus whose pointer array comes straight from the caller, so in-place or
    // null channels reach the plug-in unchanged.
    vst::AudioBusBuffers in {}, out {};
    in.numChannels = numInputChannels;
    in.channelBuffers32 = const_cast<float**> (inputs);
    out.numChannels = numOutputChannels;
    out.channelBuffers32 = const_cast<float**> (outputs);

    vst::ProcessData data;
    data.processMode = processMode;
    data.symbolicSampleSize = vst::kSample32;
    data.numSamples = numSamples;
    // A direction with zero channels has no bus in the call: its count is 0 and its buffers are
    // null.
    data.numInputs = numInputChannels > 0 ? 1 : 0;
    data.numOutputs = numOutputChannels > 0 ? 1 : 0;
    data.inputs = numInputChannels > 0 ? &in : nullptr;
    data.outputs = numOutputChannels > 0 ? &out : nullptr;
    return module->processor->process (data) == sb::kResultOk;
}

bool RawVST3Plugin::unload (ReleaseOrder order)
{
    auto& m = *module;
    bool ok = true;
    // Each call comes first in its conjunction, so it still runs after an earlier failure; ok only
    // records that failure.
    if (m.componentPoint != nullptr && m.controllerPoint != nullptr)
    {
        ok = m.componentPoint->disconnect (m.controllerPoint) == sb::kResultOk && ok;
        ok = m.controllerPoint->disconnect (m.componentPoint) == sb::kResultOk && ok;
    }
    m.componentPoint = nullptr;
    m.controllerPoint = nullptr;

    // Terminates one half if it is present and folds the result into ok.
    const auto terminatePart = [&ok] (auto& part) {
        if (part != nullptr)
            ok = part->terminate() == sb::kResultOk && ok;
    };
    terminatePart (m.component);
    // With componentFirst, the processor and component are released before the controller is
    // terminated. Otherwise both halves are terminated before anything is released.
    if (order == ReleaseOrder::componentFirst)
    {
        m.processor = nullptr;
        m.component = nullptr;
    }
    terminatePart (m.controller);
    // For componentFirst these two are already null here.
    m.processor = nullptr;
    m.component = nullptr;
    m.controller = nullptr;
    // The host and the factory are released after the parts made through them.
    m.host = nullptr;
    m.factory = nullptr;

    if (m.library != nullptr)
    {
        using ExitFunction = bool (*)();
        // ModuleExit is called only when the library exports it. The library is closed whatever
        // ModuleExit returns.
        if (auto exit = reinterpret_cast<ExitFunction> (dlsym (m.library, "ModuleExit")))
            ok = exit() && ok;
        ok = dlclose (m.library) == 0 && ok;
        // Cleared so that a second unload does not close the library twice.
        m.library = nullptr;
    }
    return ok;
}
} // namespace kx::test
