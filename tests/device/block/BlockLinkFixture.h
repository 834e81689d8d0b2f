/*
 * Support for block-protocol link tests. A listener renders every callback as a line of text, and
 * an echo transport returns each sent frame to its own input and records it. A pump helper waits
 * until the comm layer has nothing pending, and a scoped setter changes the process-wide model
 * byte and restores it afterwards.
 */
#pragma once

#include "device/comm/kxDeviceComm.h"
#include "tests/device/BlockMessageTestFrames.h"
#include "tests/device/link/LinkTestSupport.h"

#include <cstring>
#include <sstream>
#include <string>

namespace kx::test
{
/** Writes every listener callback as one line of text, so a test compares what arrived with a
    table of expected lines. */
struct BlockEventRecorder final : kxDeviceComm::Listener
{
    // One string per callback, in arrival order.
    std::vector<std::string> events;

    void add (const juce::String& line) { events.push_back (line.toStdString()); }
    // Uses default stream formatting, six significant digits with trailing zeros dropped. For
    // example, 1.0f prints as "1" and 2.5f as "2.5".
    static juce::String str (float v)
    {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    void systemValueReceived (const DeviceParamValue& v) override
    {
        add ("system " + juce::String (v.blockId) + " " + juce::String (v.paramId));
    }
    void paramTextReceived (const DeviceParamValue& v) override
    {
        add ("text " + juce::String (v.blockId) + " " + juce::String (v.paramId) + " [" + v.label + "] " + str (v.requestValue));
    }
    void paramValueReceived (const DeviceParamValue& v) override
    {
        add ("value " + juce::String (v.blockId) + " " + juce::String (v.paramId) + " " + juce::String (v.replyValue));
    }
    void paramLabelReceived (const DeviceParamValue& v) override
    {
        add ("label " + juce::String (v.blockId) + " " + juce::String (v.paramId) + " ["
             + juce::String (v.text, strnlen (v.text, sizeof (v.text))) + "] [" + v.label + "] "
             + str (v.requestValue));
    }
    void blockValueReceived (int block, juce::uint32 value) override
    {
        add ("blockValue " + juce::String (block) + " " + juce::String (value));
    }
    void blockStateReceived (const DeviceBlockState& s) override
    {
        add ("state " + juce::String (s.blockId) + " " + juce::String (s.present) + " " + juce::String (s.channel) + " "
             + juce::String (s.bypassed));
    }
    void command34Received (int a, int b, juce::uint32 value) override
    {
        add ("c34 " + juce::String (a) + " " + juce::String (b) + " " + juce::String (value));
    }
    void slotNameReceived (const juce::String& name, juce::uint32 number) override
    {
        add ("slot [" + name + "] " + juce::String (number));
    }
    void dataBlockReceived (int block, int type, const juce::uint8* data, int numWords) override
    {
        // Shows the first byte and the last byte of the 4 * numWords bytes. For example, 2 words
        // gives data[7]. This reads data, so numWords is expected to be at least 1.
        add ("data " + juce::String (block) + " " + juce::String (type) + " " + juce::String (data[0]) + " "
             + juce::String (data[4 * numWords - 1]) + " " + juce::String (numWords));
    }
    void presetNamesReceived (const DevicePresetInfo& p) override
    {
        auto line = "preset " + juce::String (p.presetNumber) + " " + juce::String (p.modified) + " "
                    + juce::String (p.sceneIndex) + " " + juce::String::toHexString ((int) p.fourth) + " [" + p.presetName + "]";
        for (const auto& scene : p.sceneNames)
            line += " [" + scene + "]";
        add (line);
    }
    void messageReceived (const SysExTransaction& t) override
    {
        add ("message " + juce::String::toHexString (t.getFunctionByte()));
    }
};

/** A transport whose port answers every frame with the frame itself (a reply that matches, with
    status 0), recording what was sent. */
struct EchoLink
{
    explicit EchoLink (const juce::String& portName = "Echo Port")
    {
        // The port's send callback records the frame under the lock, then delivers the same
        // message back in on that port. The lock is released before delivery, so a listener that
        // sends again on receipt does not block on this non-recursive mutex.
        backend.addPort (portName, [this, portName] (const juce::MidiMessage& m)
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                frames.push_back (bytesOf (m));
            }
            backend.deliver (portName, m);
        });
        link = std::make_unique<MidiProcessing> (backend);
        link->refreshPortLists (false);
        // ok is true only when both ports open and portsOpened accepts them. Short-circuiting
        // skips the later steps once one fails.
        ok = link->openInputByName (portName) && link->openOutputByName (portName) && link->portsOpened (true, true);
    }

    // Members are destroyed in reverse order, so frames and lock would go before link. Resetting
    // link first closes the transport while the port callback's mutex and frame list still exist.
    ~EchoLink() { link.reset(); }

    // Returns a copy taken under the lock, so callers can inspect it while the port keeps
    // recording.
    std::vector<Bytes> sent() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return frames;
    }

    FakeMidiBackend backend;
    std::unique_ptr<MidiProcessing> link;
    bool ok = false;
    // mutable so that the const sent() can lock it.
    mutable std::mutex lock;
    std::vector<Bytes> frames;
};

/** Pumps the layer until nothing it sent is left over. */
inline bool drain (kxDeviceComm& layer, int timeoutMs = 5000)
{
    // Each poll pumps replies before checking the pending count. The result is false if
    // transactions are still pending after timeoutMs.
    return waitUntil ([&] { layer.processReplies(); return layer.getNumPending() == 0; }, timeoutMs);
}

/** Sets the process-wide model byte for one test. */
struct ScopedSysExModel
{
    // Saves the current value and restores it on destruction, so one test's model byte does not
    // leak into the next.
    explicit ScopedSysExModel (juce::uint8 model) : previous (currentSysExModel.load()) { currentSysExModel = model; }
    ~ScopedSysExModel() { currentSysExModel = previous; }
    juce::uint8 previous;
};
} // namespace kx::test
