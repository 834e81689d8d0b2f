// Fuzz target for the device message layers: arbitrary reply frames fed to every reply decoder of
// both command codecs, the message layers' dispatch (through to their listeners), the preset-name
// reader of the name-reading threads and the raw reply readers. The first byte picks the current
// model; the rest is the reply frame.
#include "device/comm/kxDeviceComm.h"
#include "device/gen3/Gen3DeviceComm.h"
#include "device/gen3/Gen3Lookups.h"
#include "device/gen3/ZentorIIIDevice.h"
#include "tests/fuzz/device_replies_block.h"

#include <cstdint>

namespace
{
/** Reads every byte it is handed, so that a decoder that hands out memory it does not own is
    caught by the sanitizers. */
struct TouchingListener final : public kx::kxDeviceComm::Listener
{
    // Every value read is folded into sum so that each read actually happens; nothing tests the
    // total.
    juce::uint32 sum = 0;

    void touch (const juce::String& s) { sum += (juce::uint32) s.hashCode(); }
    // strlen walks v.text to its terminator, so a text buffer left unterminated by a decoder is
    // read past its end and flagged.
    void touch (const kx::DeviceParamValue& v) { touch (v.label); sum += (juce::uint32) std::strlen (v.text) + v.replyValue; }

    void versionReceived (const kx::DeviceVersionInfo& v, bool) override { sum += (juce::uint32) v.major; }
    void statusReceived (const kx::DeviceStatusInfo& s, bool) override { sum += s.status5; }
    void systemValueReceived (const kx::DeviceParamValue& v) override { touch (v); }
    void paramTextReceived (const kx::DeviceParamValue& v) override { touch (v); }
    void paramValueReceived (const kx::DeviceParamValue& v) override { touch (v); }
    void paramLabelReceived (const kx::DeviceParamValue& v) override { touch (v); }
    void blockStateReceived (const kx::DeviceBlockState& s) override { sum += (juce::uint32) s.channel; }
    void slotNameReceived (const juce::String& name, juce::uint32 n) override { touch (name); sum += n; }
    void dataBlockReceived (int, int, const juce::uint8* block, int words) override
    {
        // words counts 4-byte units, so this reads exactly the byte count that the decoder
        // reported.
        for (int i = 0; i < 4 * words; ++i)
            sum += block[i];
    }
    void presetNamesReceived (const kx::DevicePresetInfo& info) override
    {
        touch (info.presetName);
        for (const auto& s : info.sceneNames)
            touch (s);
    }
    void messageReceived (const kx::SysExTransaction& t) override { sum += (juce::uint32) t.getNumReplies(); }
};

void decodeWithCodec (const juce::MidiMessage& frame)
{
    kx::Gen3Codec codec;
    juce::String text;
    juce::uint32 value = 0;
    int a = 0, b = 0;
    juce::MemoryBlock block;
    // The destinations have fixed sizes (32 and 512 bytes), so a decoder that writes past its
    // limit overruns a stack array that the sanitizers watch.
    char text32[32] {};
    juce::uint8 buffer[512] {};

    kx::Gen3Fields fields;
    kx::decodeGen3Reply (frame, fields);
    codec.decodeGen3String (frame, text, value);
    codec.decodeListEntryName (frame, a, b, text);
    codec.decodeReplyValue (frame, value);
    codec.decodeFieldAAndValue (frame, a, value);
    codec.decodeThreeFields (frame, a, b, value);
    codec.decodeValueAndText (frame, value, text);
    codec.decodeParamTextRecord (frame, a, b, value, text32);
    codec.decodeParamTextString (frame, a, b, value, text);
    codec.decodeBlockPayload (frame, a, b, block);
    codec.decodeBlockPayloadInto (frame, a, b, buffer, (int) sizeof (buffer));
    codec.decodePayloadBlock (frame, block);

    // Converts whatever decodePayloadBlock last left in block, which may be any size, into a
    // record of the layout's fixed size.
    juce::uint8 record[kx::blockStateLayout::size];
    kx::convertBlockState (block, record);
    kx::readAckBytes (frame, a, b);
    kx::readGen3Command (frame, a);
}

void dispatch (const juce::MidiMessage& frame, const juce::MidiMessage& request)
{
    TouchingListener listener;
    kx::Gen3DeviceComm comm;
    comm.addListener (&listener);

    // The frame is the transaction's only reply, and each handler receives it whatever the request
    // was.
    kx::SysExTransaction transaction (request);
    transaction.addReply (frame);
    comm.handleReply (transaction);
    comm.handleVersionReply (transaction);
    comm.handleStatusReply (transaction);

    // The thread is built with a null first argument and empty others, so only its reply handling
    // is exercised.
    kx::ZentorIIIDeviceThread thread (nullptr, {}, {});
    thread.handleReply (transaction);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // At least one byte is needed for the model and one for the frame.
    if (size < 2)
        return 0;

    static constexpr juce::uint8 models[] = { 16, 17, 18, 20, 21, 0 };
    // Six entries, so the first byte modulo 6 picks the model: 7 gives index 1 and model 17, and 5
    // gives the trailing 0.
    const auto model = models[data[0] % std::size (models)];
    // Set before any decoding, so that everything reading this global sees the model chosen by the
    // first byte.
    kx::currentSysExModel = model;

    const juce::MidiMessage frame (data + 1, (int) size - 1);
    decodeWithCodec (frame);
    fuzz_block::decodeAll (frame);
    // The block layers get their own listener, separate from the ones that dispatch() creates.
    TouchingListener blockListener;
    fuzz_block::dispatch (frame, blockListener);

    juce::MidiMessage request;
    kx::Gen3Codec (model).buildGen3Request (request, 1, 2, 42, 0);
    dispatch (frame, request);
    // The same frame is then matched against a second request built as a raw frame with no
    // payload, so the reply handlers see two different requests.
    kx::buildSysExFrame (request, 0x40, nullptr, 0, model);
    dispatch (frame, request);
    return 0;
}
