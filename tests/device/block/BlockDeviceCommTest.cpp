/*
 * Tests the Pell4 and Ostra4 block-protocol layers in three ways. The first sends their requests
 * over an echo link and inspects the frames sent. The second runs them against an in-process
 * emulator whose replies must reach a BlockEventRecorder as event strings. The third feeds
 * handleReply hand-built transactions. The ids a request carries depend on both the layer's class
 * and the model it is set to, while decoding some replies also depends on the model marked
 * connected with ScopedSysExModel. Each action is followed by drain, whose success is asserted
 * before frames or events are checked.
 */
#include "device/block/Ostra4DeviceComm.h"
#include "device/block/Pell4DeviceComm.h"
#include "tests/device/block/BlockLinkFixture.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace
{
std::unique_ptr<BlockDeviceComm> makeLayer (juce::uint8 model)
{
    // Any model other than modelPell4, including 16, gets an Ostra4 layer.
    if (model == sysex::modelPell4)
        return std::make_unique<Pell4DeviceComm>();
    return std::make_unique<Ostra4DeviceComm>();
}

/** A layer of a model's class talking to that model's emulator. */
struct EmulatedLayer
{
    // The fixture is started for the model before the layer is given its link, model and listener.
    explicit EmulatedLayer (juce::uint8 model) : layer (makeLayer (model))
    {
        fixture.start (false, model);
        layer->setTransport (fixture.link.get());
        layer->setModel (model);
        layer->addListener (&listener);
    }

    ~EmulatedLayer() { layer.reset(); }

    // The fixture's peer is cast to InProcessPeer to reach the emulator, where tests set cabinets
    // and refusals.
    BlockProtocolResponder& device() { return static_cast<InProcessPeer&> (*fixture.peer).emulator.getBlockProtocol(); }

    // Clears earlier events and requires drain to succeed, so all replies have arrived before the
    // events are returned.
    std::vector<std::string> run (const std::function<void (BlockDeviceComm&)>& action)
    {
        listener.events.clear();
        action (*layer);
        EXPECT_TRUE (drain (*layer));
        return listener.events;
    }

    LinkFixture fixture;
    BlockEventRecorder listener;
    std::unique_ptr<BlockDeviceComm> layer;
};

using Action = std::function<void (BlockDeviceComm&)>;
} // namespace

TEST (BlockDeviceCommThreads, RequestsCarryTheIdsOfTheModelTest)
{
    struct Case
    {
        const char* name;
        Action action;
        BlockIds passing, failing;
    };
    // Each case lists the ids sent when the layer's class fits the set model (passing) and when it
    // does not (failing). For example, requestParamValue (9, 0x10044) sends 0x44 and command 14,
    // while an unfitting layer sends 9, 0, 0; only toggle bypass sends the same ids either way.
    const Case cases[] = {
        { "param value", [] (auto& l) { l.requestParamValue (9, 0x10044); }, { 9, 0x44, 14 }, { 9, 0x44, 0 } },
        { "param label", [] (auto& l) { l.requestParamLabel (9, 44); }, { 9, 44, 13 }, { 9, 44, 0 } },
        { "command 34", [] (auto& l) { l.requestCommand34 (5, 1); }, { 5, 2019, 13 }, { 5, 0, 0 } },
        { "data block", [] (auto& l) { l.requestDataBlock (5, 3); }, { 5, 2017, 13 }, { 5, 0, 0 } },
        { "preset names", [] (auto& l) { l.requestPresetNames(); }, { 206, 0, 31 }, { 0, 0, 0 } },
        { "block state", [] (auto& l) { l.requestBlockState (5); }, { 5, 2013, 13 }, { 5, 0, 0 } },
        { "select preset", [] (auto& l) { l.selectPreset (2); }, { 206, 10, 1 }, { 0, 0, 0 } },
        { "save preset", [] (auto& l) { l.savePreset (2); }, { 0, 0, 27 }, { 0, 0, 0 } },
        { "select scene", [] (auto& l) { l.selectScene (2); }, { 206, 13, 1 }, { 0, 0, 0 } },
        { "bypass", [] (auto& l) { l.setBlockBypass (8, 1); }, { 8, 3, 1 }, { 8, 0, 0 } },
        { "toggle bypass", [] (auto& l) { l.toggleBlockBypass (8); }, { 8, 3, 7 }, { 8, 3, 7 } },
        { "channel", [] (auto& l) { l.setBlockChannel (8, 2); }, { 8, 2002, 1 }, { 8, 0, 0 } },
        { "block value", [] (auto& l) { l.requestBlockValue (7); }, { 7, 2022, 13 }, { 7, 0, 0 } },
    };
    struct Layer
    {
        juce::uint8 created, setTo;
        bool passes;
    };
    // The Pell4 layer fills its ids for model 20 only; the Ostra4 layer for 20 and 21.
    const Layer layers[] = { { 20, 20, true }, { 20, 21, false }, { 21, 21, true }, { 21, 20, true }, { 21, 16, false } };

    for (const auto& l : layers)
    {
        EchoLink echo;
        ASSERT_TRUE (echo.ok);
        auto layer = makeLayer (l.created);
        layer->setTransport (echo.link.get());
        layer->setModel (l.setTo);
        for (const auto& c : cases)
        {
            c.action (*layer);
            ASSERT_TRUE (drain (*layer)) << c.name;
            // The last frame sent belongs to the case just run.
            const auto frame = echo.sent().back();
            // Byte 4 follows setModel even when the ids fall back to the failing set.
            EXPECT_EQ (frame[4], l.setTo) << c.name;
            EXPECT_EQ (idsOf (messageOf (frame)), l.passes ? c.passing : c.failing)
                << c.name << ", layer of model " << (int) l.created << " set to " << (int) l.setTo;
        }
    }
}

TEST (BlockDeviceCommThreads, RequestFramesMatchTheDevicesBytes)
{
    EchoLink echo;
    ASSERT_TRUE (echo.ok);
    Pell4DeviceComm pell4;
    Ostra4DeviceComm ostra4;
    for (auto* layer : { (BlockDeviceComm*) &pell4, (BlockDeviceComm*) &ostra4 })
        layer->setTransport (echo.link.get());

    pell4.requestBlockValue (195);
    ostra4.requestSlotName (5);
    // Out-of-range slots: as decoded below, -1 is sent as index 0 and 1000 as 255.
    pell4.requestSlotName ((juce::uint32) -1);
    pell4.requestSlotName (1000);
    ASSERT_TRUE (drain (pell4) && drain (ostra4));

    const auto sent = echo.sent();
    ASSERT_EQ (sent.size(), 4u);
    // Pell4's block value request and Ostra4's slot name request, compared byte for byte.
    EXPECT_EQ (sent[0], (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x14, 0x01, 0x43, 0x01, 0x66, 0x0F, 0x0D, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x36, 0xF7 }));
    EXPECT_EQ (sent[1], (Bytes { 0xF0, 0x00, 0x01, 0x74, 0x15, 0x01, 0x3E, 0x00, 0x0C, 0x00, 0x12, 0x00,
                                 0x00, 0x00, 0x04, 0x00, 0x02, 0x40, 0x00, 0x00, 0x00, 0x77, 0xF7 }));
    for (const auto& [frame, index] : { std::pair { sent[2], 0u }, std::pair { sent[3], 255u } })
    {
        BlockMessage m;
        ASSERT_TRUE (decodeBlockReply (messageOf (frame), m));
        EXPECT_EQ (getIntPayload (m), index);
    }
}

TEST (BlockDeviceCommThreads, EmulatorRepliesReachTheListeners)
{
    struct Case
    {
        const char* name;
        Action action;
        std::vector<std::string> events;
    };
    for (const juce::uint8 model : { sysex::modelPell4, sysex::modelOstra4 })
    {
        // Marks this model as connected for the loop body, which the block state reply needs to
        // decode.
        const ScopedSysExModel connected (model);
        EmulatedLayer e (model);
        // Slot 5 is named "Green 4x12" with value 2, which the slot name case reads back.
        e.device().setCabinet (5, { "Green 4x12", 2 });
        const Case cases[] = {
            { "system value", [] (auto& l) { l.requestSystemValue(); }, { "system 1 65535" } },
            { "param value", [] (auto& l) { l.requestParamValue (9, 44); }, { "value 9 44 9044" } },
            { "param label", [] (auto& l) { l.requestParamLabel (9, 44); }, { "label 9 44 [Label 9.44] [Label 9.44] 0" } },
            { "slot name", [] (auto& l) { l.requestSlotName (5); }, { "slot [Green 4x12] 2" } },
            { "command 34", [] (auto& l) { l.requestCommand34 (4, 2); }, { "c34 4 2 2420" } },
            { "data block", [] (auto& l) { l.requestDataBlock (4, 1); }, { "data 4 1 223 222 128" } },
            { "preset names", [] (auto& l) { l.requestPresetNames(); },
              { "preset 3 0 1 3f000000 [Preset 4] [Scene 1] [Scene 2] [Scene 3] [Scene 4] [] [] [] []" } },
            { "block state", [] (auto& l) { l.requestBlockState (4); }, { "state 4 1 2 0" } },
            { "block value", [] (auto& l) { l.requestBlockValue (4); }, { "blockValue 4 2422" } },
            { "select preset", [] (auto& l) { l.selectPreset (2); }, { "text 206 10 [Set] 2" } },
            { "bypass", [] (auto& l) { l.setBlockBypass (4, 1); }, { "text 4 3 [Set] 1" } },
            { "save preset", [] (auto& l) { l.savePreset (2); }, {} },  // its reply is not decoded
        };
        for (const auto& c : cases)
            EXPECT_EQ (e.run (c.action), c.events) << c.name << " on model " << (int) model;

        // Replies in request order, each once.
        EXPECT_EQ (e.run ([] (auto& l) { l.requestBlockValue (1); l.requestParamValue (2, 3); l.requestBlockValue (4); }),
                   (std::vector<std::string> { "blockValue 1 2122", "value 2 3 2003", "blockValue 4 2422" }));

        // A refused request gives no callback.
        e.device().refuseCommand (14, 3);
        EXPECT_EQ (e.run ([] (auto& l) { l.requestParamValue (9, 44); }), std::vector<std::string> {});
    }
}

TEST (BlockDeviceCommThreads, BlockStateIsReadOnlyWhileTheLayersModelIsConnected)
{
    for (const juce::uint8 model : { sysex::modelPell4, sysex::modelOstra4 })
    {
        EmulatedLayer e (model);
        // The other model is marked connected, so the state reply decodes to all zeros.
        const ScopedSysExModel other (model == sysex::modelPell4 ? sysex::modelOstra4 : sysex::modelPell4);
        EXPECT_EQ (e.run ([] (auto& l) { l.requestBlockState (4); }), (std::vector<std::string> { "state 0 0 0 0" }));
    }
}

namespace
{
/** A layer whose reply handling the test drives with transactions of its own. */
template <typename Layer>
struct DirectLayer
{
    DirectLayer() { layer.addListener (&listener); }

    // With complete false no reply is added, so handleReply gets a transaction that has not
    // finished.
    std::vector<std::string> handle (const Bytes& request, const Bytes& reply, bool complete = true)
    {
        listener.events.clear();
        SysExTransaction t (messageOf (request));
        if (complete)
            t.addReply (messageOf (reply));
        layer.handleReply (t);
        return listener.events;
    }

    Layer layer;
    BlockEventRecorder listener;
};
} // namespace

TEST (BlockDeviceComm, ReplyDecodingEdgeCases)
{
    const ScopedSysExModel connected (sysex::modelPell4);
    DirectLayer<Pell4DeviceComm> pell4;
    DirectLayer<Ostra4DeviceComm> ostra4;
    const auto onPell4 = [&] (const Bytes& rq, const Bytes& rp) { return pell4.handle (rq, rp); };
    const auto onOstra4 = [&] (const Bytes& rq, const Bytes& rp) { return ostra4.handle (rq, rp); };
    // One request frame serves every case; the ids in each event come from the reply.
    const auto request = blockFrame (20, 1, 1, 1, 0);
    // 40-byte name record with "Abc" at the start and 2 at byte 32, read back as slot [Abc] 2.
    Bytes name (40, 0);
    putText (name, 0, "Abc");
    name[32] = 2;
    // 54-byte state record with words at offsets 0 and 48; it decodes to state 7 1 3 0, while 53
    // bytes or the Ostra4 layer give zeros.
    Bytes state (54, 0);
    putWord (state, 0, 0x50007);
    putWord (state, 48, 0x00030001);
    // The text from byte 8 onward is filled with 'L', and the decoded label keeps 32 characters.
    Bytes longLabel = valueTextRecord (0, 0, "");
    std::fill (longLabel.begin() + 8, longLabel.end(), (juce::uint8) 'L');
    // 600 varied bytes, more than the 512 the case name refers to.
    Bytes bigData (600);
    for (size_t i = 0; i < bigData.size(); ++i)
        bigData[i] = (juce::uint8) (i % 251);
    auto oversized = blockFrame (20, 1, 2, 14, 0, Bytes (8, 0));
    oversized[14] = 0x7F;  // a length the frame cannot hold
    oversized[15] = 0x7F;

    struct Case
    {
        const char* name;
        std::function<std::vector<std::string> (const Bytes&, const Bytes&)> handle;
        Bytes reply;
        std::vector<std::string> events;
    };
    // Cabinet names decode only with ids of the layer's own family, 62 and 12 for Ostra4 and 195
    // and 11 for Pell4. Unknown commands, status 3, a short preset record or an oversized length
    // give no event.
    const Case cases[] = {
        { "own cabinet ids", onOstra4, blockFrame (21, 62, 12, 18, 0, name), { "slot [Abc] 2" } },
        { "other family's cabinet ids", onOstra4, blockFrame (21, 195, 11, 18, 0, name), {} },
        { "pell4 cabinet ids", onPell4, blockFrame (20, 195, 11, 18, 0, name), { "slot [Abc] 2" } },
        { "pell4, ostra4 ids", onPell4, blockFrame (20, 62, 12, 18, 0, name), {} },
        { "block state", onPell4, blockFrame (20, 7, 2013, 13, 0, state), { "state 7 1 3 0" } },
        { "block state of 53 bytes", onPell4, blockFrame (20, 7, 2013, 13, 0, Bytes (53, 1)), { "state 0 0 0 0" } },
        { "block state, ostra4 layer", onOstra4, blockFrame (20, 7, 2013, 13, 0, state), { "state 0 0 0 0" } },
        { "label of 32 characters", onPell4, blockFrame (20, 1, 2, 1, 0, longLabel),
          { "text 1 2 [" + std::string (32, 'L') + "] 0" } },
        { "data block beyond 512 bytes", onPell4, blockFrame (20, 3, 2014, 13, 0, bigData), { "data 3 0 0 9 128" } },
        { "value without payload", onPell4, blockFrame (20, 1, 2, 14, 0), { "value 1 2 0" } },
        { "preset record of 191 bytes", onPell4, blockFrame (20, 206, 0, 31, 0, Bytes (191, 'a')), {} },
        { "status 3", onPell4, blockFrame (20, 1, 2, 14, 3, { 1, 0, 0, 0 }), {} },
        { "unlisted command", onPell4, blockFrame (20, 1, 2, 40, 0, { 1, 0, 0, 0 }), {} },
        { "length beyond the frame", onPell4, oversized, {} },
        { "ids cut to 16 bits", onPell4, blockFrame (20, 0x3FFF, 0x3FFF, 14, 0, { 5, 0, 0, 0 }), { "value 16383 16383 5" } },
    };
    // Each case hands the same request with its reply to one layer and compares the recorded
    // events.
    for (const auto& c : cases)
        EXPECT_EQ (c.handle (request, c.reply), c.events) << c.name;

    // 0x08 and 0x47 never get here; any other function goes to messageReceived as it is.
    EXPECT_EQ (pell4.handle (frameOf (20, 0x40, {}), blockFrame (20, 1, 2, 14, 0)), (std::vector<std::string> { "message 40" }));
    // A transaction that has not completed is not handled.
    EXPECT_EQ (pell4.handle (request, {}, false), std::vector<std::string> {});
}
