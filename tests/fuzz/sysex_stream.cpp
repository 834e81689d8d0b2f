// Fuzz target for the SysEx stream splitter and every frame decoder behind it: the first byte
// picks the model the stream is loaded for, the rest is the stream.
#include "device/sysex/DeviceReplyCodec.h"
#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/IrReadCodec.h"
#include "device/sysex/SysExFrame.h"
#include "device/sysex/SysExStream.h"

#include <cstdint>

namespace
{
// Every decoder must stay inside the frame and never hand out more words than the frame holds.
void decodeEverything (const juce::MemoryBlock& frame)
{
    // The test allows one decoded word per five bytes of frame, so a 103-byte frame allows at most
    // 20 words.
    const int maxWords = (int) frame.getSize() / 5;
    juce::uint32 a = 0, b = 0, c = 0;
    int count = 0;
    std::vector<juce::uint32> words;

    // a, b and c are shared by these calls and their values are never checked. Only staying inside
    // the frame is tested.
    kx::parseIrDump5AHeader (frame, a, b, c);
    kx::parseIrDump5AEnd (frame, a);
    kx::parseIrDump7AHeader (frame, a, b);
    kx::parseIrDump7AEnd (frame, a);
    kx::parseIrDump67Header (frame, a, b);
    kx::parseIrDump67End (frame, a);

    kx::DeviceVersionInfo version;
    kx::DeviceStatusInfo status;
    kx::SysExAck ack;
    kx::Function74Header header74;
    kx::Function38PairList pairs;
    juce::uint8 bytes2[2] {}, bytes3[3] {}, type = 0, second = 0;
    juce::uint16 shorts2[2] {}, shorts3[3] {};
    juce::uint32 longs2[2] {}, longs3[3] {};
    kx::parseVersionReply (frame, version);
    kx::parseStatusReply (frame, status, ack);
    kx::parseAck (frame, ack);
    kx::parseSizeHeader (frame, a);
    kx::parseFunction74Header (frame, header74);
    kx::parseFunction77Header (frame, shorts3);
    kx::parseFunction46Reply (frame, bytes2);
    kx::parseFunction39Reply (frame, bytes3);
    // The pair list holds at most maxPairs entries. A count above that claims more pairs than the
    // list can hold.
    if (kx::parseFunction38Reply (frame, pairs) && pairs.count > kx::Function38PairList::maxPairs)
        __builtin_trap();
    kx::parseFunction23Reply (frame, bytes2);
    kx::parseFunction32Reply (frame, longs2);
    kx::parseFunction0DReply (frame, longs3);
    kx::parseFunction14Reply (frame, shorts2);
    kx::parseIrReadRequest (frame, type, second);

    // Each data decoder reports a word count and fills words. The list may not exceed the smaller
    // of that count and maxWords, so count 50 on a 103-byte frame allows 20 words.
    for (auto* parse : { &kx::parseIrDump5AData, &kx::parseIrDump7AData, &kx::parseIrDump67Data })
    {
        // Emptied so that one decoder's words are not counted against the next.
        words.clear();
        if (parse (frame, count, words) && (int) words.size() > juce::jmin (count, maxWords))
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Empty input has no model byte.
    if (size < 1)
        return 0;

    kx::SysExStream stream;
    // A stream that does not load gives nothing to split.
    if (! stream.loadSysExStream (data + 1, size - 1, data[0]))
        return 0;

    // Every frame also becomes a reply to an IR read request, for the transfer decoders.
    kx::SysExTransaction transaction (1000u);
    // The request uses the same model byte, so the split frames can stand as its replies.
    kx::buildIrReadRequest (transaction, 4, 0, data[0]);
    transaction.setExpectedReplies (-1);
    juce::Array<juce::MidiMessage> replies;

    juce::MemoryBlock frame;
    int frames = 0;
    // Every frame must be non-empty, begin with the SysEx start byte 0xF0 and leave the read
    // position within the stream.
    while (stream.splitSysExStream (frame))
    {
        ++frames;
        const auto* bytes = static_cast<const juce::uint8*> (frame.getData());
        if (frame.getSize() == 0 || bytes[0] != 0xF0 || stream.getReadPosition() > (int) stream.getSize())
            __builtin_trap();

        juce::uint8 model = 0, function = 0;
        kx::readSysExModel (frame, model);
        kx::readSysExFunction (frame, function);
        (void) kx::readSeptetField (frame, 6, 5);
        decodeEverything (frame);
        replies.add (juce::MidiMessage (frame.getData(), (int) frame.getSize(), 0.0));
        // Emptied so the next split starts from an empty block.
        frame.reset();
    }
    // The splitter may not yield more frames than the stream reports holding.
    if (frames > stream.getNumFrames())
        __builtin_trap();

    // The expected count is set to the number of frames collected before any reply is added.
    transaction.setExpectedReplies (replies.size());
    for (const auto& reply : replies)
        transaction.addReply (reply);
    kx::IrReadResult result;
    kx::parseIrReadTransfer (transaction, result);
    // No dump may hold more than one word per five input bytes, so 1000 bytes allow 200 words.
    for (auto* dump : { &result.dump7A, &result.dump5A, &result.dump67 })
        if (dump->words.size() > size / 5)
            __builtin_trap();
    return 0;
}
