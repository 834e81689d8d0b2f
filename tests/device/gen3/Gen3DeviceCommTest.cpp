/*
 * Checks how Gen3DeviceComm turns a single reply into listener calls, depending on the
 * process-wide currentSysExModel. It also checks which fields its requests carry for each model.
 * dispatch sets that global, passes a one-reply transaction to handleReply and sets the global
 * back to 0, so each case sees only its own model.
 */
#include "device/gen3/Gen3DeviceComm.h"
#include "tests/device/comm/RecordingListener.h"
#include "tests/device/gen3/Gen3Replies.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace
{
/** Hands one reply to the layer's dispatch as the pump would, under a current model. */
std::vector<juce::String> dispatch (int currentModel, const juce::MidiMessage& reply,
                                    const juce::MidiMessage& request = gen3Reply (16, 1, 0, 0, 0, 0))
{
    // handleReply reads currentSysExModel rather than the layer's own model, so the global must be
    // set before the transaction is handled.
    currentSysExModel = (juce::uint8) currentModel;
    RecordingListener listener;
    Gen3DeviceComm layer;
    layer.addListener (&listener);
    SysExTransaction t (request);
    t.addReply (reply);
    layer.handleReply (t);
    currentSysExModel = 0;
    return listener.calls;
}

// Puts block 62 and the state bytes where each payload size keeps them: offsets 12, 16 and 20 for
// 80 bytes, and offsets 50-52 for 56 to 79 bytes. Other lengths are left all zero apart from the
// block byte.
Bytes blockStatePayload (int length)
{
    Bytes p ((size_t) length, 0);
    p[0] = 62;
    if (length == 80)
    {
        p[12] = 1;
        p[16] = 2;
        p[20] = 1;
    }
    else if (length >= 56)
    {
        p[50] = 1;
        p[51] = 2;
        p[52] = 0;
    }
    return p;
}
} // namespace

TEST (Gen3DeviceComm, DispatchFollowsTheCurrentModel)
{
    struct Case { int model; juce::MidiMessage reply; std::vector<juce::String> calls; };
    // Model 16 decodes block states from 80- and 56-byte payloads, while model 18 decodes only the
    // 80-byte form. A payload of a size the model does not use gives a blockState call with all
    // fields 0. Command 27 is reported as a system value under model 18 and as a parameter value
    // under 17 and 20. No callback follows a non-zero result, a 639-byte preset-name payload, the
    // unknown command 99 or a frame too short to decode.
    const Case cases[] = {
        { 16, gen3Reply (16, 1, 62, 0, 0, 0, blockStatePayload (80)), { "blockState 62 1 2 1" } },
        { 16, gen3Reply (16, 1, 62, 0, 0, 0, blockStatePayload (56)), { "blockState 62 1 2 0" } },
        { 16, gen3Reply (16, 1, 62, 0, 0, 0, blockStatePayload (60)), { "blockState 0 0 0 0" } },
        { 18, gen3Reply (18, 1, 62, 0, 0, 0, blockStatePayload (56)), { "blockState 0 0 0 0" } },
        { 18, gen3Reply (18, 1, 62, 0, 0, 0, blockStatePayload (80)), { "blockState 62 1 2 1" } },
        { 17, gen3Reply (17, 27, 1, 83, 5, 0), { "value 1 83 5 0.00 " } },
        { 18, gen3Reply (18, 27, 1, 83, 5, 0), { "system 1 83 5 0.00 " } },
        { 20, gen3Reply (20, 27, 1, 72, 5, 0), { "value 1 72 5 0.00 " } },
        { 16, gen3Reply (16, 46, 0, 0, 0, 0, Bytes (639, 0)), {} },
        { 16, gen3Reply (16, 27, 1, 2, 5, 1), {} },
        { 16, gen3Reply (16, 75, 0, 0, 5, 0, { 0x80 }), { "slotName  0" } },
        { 16, gen3Reply (16, 9, 3, 4, 0x3F800000, 0, { 0x80, 'a' }), { "text 3 4 0 1.00 " } },
        { 16, gen3Reply (16, 12, 3, 4, 0, 0, textBytes ("12 ms")), { "text 3 4 0 0.00 12 ms" } },
        { 16, gen3Reply (16, 131, 62, 0, 9, 0), { "blockValue 62 9" } },
        { 16, gen3Reply (16, 99, 0, 0, 0, 0), {} },
        { 16, messageOf (frameOf (16, 0x01, { 27, 0, 1, 0, 2, 0, 3, 0, 0, 0 })), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dispatch (c.model, c.reply), c.calls) << c.model << " " << bytesOf (c.reply).size();
}

TEST (Gen3DeviceComm, RequestsOfOtherFunctionsGoToMessageReceived)
{
    // The request uses function 0x40 instead of 0x01, so dispatch passes it to messageReceived
    // instead of decoding it as a gen3 reply.
    const auto request = messageOf (frameOf (16, 0x40, { 4, 0 }));
    EXPECT_EQ (dispatch (16, messageOf (frameOf (16, 0x64, { 0x40, 0 })), request),
               std::vector<juce::String> { "message 40 1" });
}

TEST (Gen3DeviceComm, RequestsFollowTheModel)
{
    struct Case { int currentModel; juce::uint8 layerModel; std::function<void (Gen3DeviceComm&)> request; Bytes fields; };
    // Bytes 6-11 of each expected frame are the command, block and parameter septets. Model 17
    // sends block-value command 131 (0x03, 0x01) and model 18 sends 123 (0x7B). The system value
    // is command 27, block 1, parameter 72 or 83 depending on the model. Block 0x1003E and
    // parameter 0x10004 keep only their low bits, 62 and 4.
    const Case cases[] = {
        { 17, 17, [] (auto& l) { l.requestBlockValue (62); }, { 0x03, 0x01, 0x3E, 0x00, 0x00, 0x00 } },
        { 18, 18, [] (auto& l) { l.requestBlockValue (62); }, { 0x7B, 0x00, 0x3E, 0x00, 0x00, 0x00 } },
        { 17, 17, [] (auto& l) { l.requestSystemValue(); }, { 0x1B, 0x00, 0x01, 0x00, 0x48, 0x00 } },
        { 18, 18, [] (auto& l) { l.requestSystemValue(); }, { 0x1B, 0x00, 0x01, 0x00, 0x53, 0x00 } },
        { 16, 16, [] (auto& l) { l.selectScene (2); }, { 0x24, 0x00, 0x00, 0x00, 0x01, 0x00 } },
        { 16, 16, [] (auto& l) { l.requestParamValue (0x1003E, 0x10004); }, { 0x1B, 0x00, 0x3E, 0x00, 0x04, 0x00 } },
    };
    for (const auto& c : cases)
    {
        currentSysExModel = (juce::uint8) c.currentModel;
        // Without a transport nothing is sent: the request is read back from the codec.
        Gen3DeviceComm layer (nullptr, c.layerModel);
        c.request (layer);
        juce::MidiMessage m;
        // The codec keeps the last request it built, so encoding it again shows what would have
        // been sent.
        encodeGen3Request (m, layer.getCodec().getRequest(), c.layerModel);
        const auto b = bytesOf (m);
        EXPECT_EQ (Bytes (b.begin() + 6, b.begin() + 12), c.fields) << c.currentModel;
    }
    currentSysExModel = 0;
}
