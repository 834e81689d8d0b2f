/*
 * Puts JUCE's MIDI devices behind the MidiBackend interface. SystemBackend lists JUCE's available
 * inputs and outputs and opens one by identifier. It returns null when JUCE cannot open it, and
 * otherwise wraps the device in SystemInput or SystemOutput. Each wrapper owns its JUCE device
 * through a unique_ptr, so destroying the wrapper closes the device.
 */
#include "device/ports/MidiBackend.h"

namespace kx
{
namespace
{
    class SystemInput final : public MidiBackend::Input
    {
    public:
        explicit SystemInput (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}
        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> input;
    };

    class SystemOutput final : public MidiBackend::Output
    {
    public:
        explicit SystemOutput (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}
        // sendMessageNow sends on the calling thread without scheduling.
        void send (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };

    class SystemBackend final : public MidiBackend
    {
    public:
        juce::Array<juce::MidiDeviceInfo> getInputs() override { return juce::MidiInput::getAvailableDevices(); }
        juce::Array<juce::MidiDeviceInfo> getOutputs() override { return juce::MidiOutput::getAvailableDevices(); }

        std::unique_ptr<Input> openInput (const juce::String& identifier,
                                          juce::MidiInputCallback& callback) override
        {
            // JUCE keeps the callback's address, so the callback must outlive the returned input.
            if (auto input = juce::MidiInput::openDevice (identifier, &callback))
                return std::make_unique<SystemInput> (std::move (input));
            return nullptr;
        }

        std::unique_ptr<Output> openOutput (const juce::String& identifier) override
        {
            if (auto output = juce::MidiOutput::openDevice (identifier))
                return std::make_unique<SystemOutput> (std::move (output));
            return nullptr;
        }
    };
} // namespace

std::unique_ptr<MidiBackend> MidiBackend::createSystemBackend()
{
    return std::make_unique<SystemBackend>();
}
} // namespace kx
