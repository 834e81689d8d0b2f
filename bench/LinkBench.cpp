// How fast IR dumps reach a device: acknowledged frames per second through the whole link
// (transfer timer on the message thread, transport thread, port, emulated device), against
// the ceiling the design sets: the transfer timer sends at most one frame per 1 ms tick,
// i.e. 1000 frames/s. Side by side, the same frame as a lone transaction (no transfer timer)
// shows how much of each frame's time the timer's tick takes and how much the transport and
// the device do, and a bare round trip on the pseudo-terminal (no link threads at all) shows
// what the kernel and the emulator program cost by themselves.

#include "bench/BenchFramework.h"

#include "tests/device/emulator/LinkPeers.h"
#include "tests/device/emulator/TestDumps.h"

#include "device/ports/SerialPort.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
using namespace kx;
using namespace kx::test;

constexpr double ceilingFramesPerSecond = 1000.0;

struct Link
{
    explicit Link (bool serial) : peer (LinkPeer::create (serial, backend, 17, {}))
    {
        ok = peer->isValid() && peer->connect (link);
    }

    ~Link() { link.stopLink(); }

    FakeMidiBackend backend;
    std::unique_ptr<LinkPeer> peer;
    MidiProcessing link { backend };
    bool ok = false;
};

void report (benchmark::State& state, double frames, double seconds)
{
    const auto rate = frames / seconds;
    state.counters["frames_per_s"] = rate;
    state.counters["ms_per_frame"] = 1000.0 / rate;
    state.counters["of_ceiling"] = rate / ceilingFramesPerSecond;
}

void irDumpTransfer (benchmark::State& state, bool serial)
{
    kx::bench::juceOnThisThread();
    Link fixture (serial);
    if (! fixture.ok)
    {
        state.SkipWithError ("the emulator could not be reached");
        return;
    }
    const auto dump = makeTestDump (false, 17, 8); // one IR record: 10 frames
    auto& sender = fixture.link.getMultiMsgSender();
    auto* messages = juce::MessageManager::getInstance();

    double frames = 0, seconds = 0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        sender.setData (dump.getData(), dump.getSize(), 17);
        sender.start();
        while (sender.getState() == SysExMultiMsgTimer::running)
            messages->runDispatchLoopUntil (1);
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (sender.getState() != SysExMultiMsgTimer::done)
        {
            state.SkipWithError ("transfer failed");
            return;
        }
        frames += sender.getSentCount();
        sender.reset();
    }
    report (state, frames, seconds);
}

juce::MidiMessage fullDataFrame();

void loneFrame (benchmark::State& state, bool serial)
{
    kx::bench::juceOnThisThread();
    Link fixture (serial);
    if (! fixture.ok)
    {
        state.SkipWithError ("the emulator could not be reached");
        return;
    }
    // A full-size data frame of the dump, sent again and again as a lone transaction.
    const auto frame = fullDataFrame();

    double frames = 0, seconds = 0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        SysExTransaction t (frame);
        fixture.link.queueTransaction (&t);
        while (t.getState() == SysExTransaction::pending)
            std::this_thread::yield();
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (t.getState() != SysExTransaction::complete)
        {
            state.SkipWithError ("no acknowledgement");
            return;
        }
        frames += 1;
    }
    report (state, frames, seconds);
}
juce::MidiMessage fullDataFrame()
{
    const auto dump = makeTestDump (false, 17, 1);
    SysExStream stream;
    stream.loadSysExStream (dump.getData(), dump.getSize(), 17);
    juce::MemoryBlock header, data;
    stream.splitSysExStream (header);
    stream.splitSysExStream (data);
    return juce::MidiMessage (data.getData(), (int) data.getSize());
}

void barePtyRoundTrip (benchmark::State& state)
{
    EmulatorProcess process ("Trel3", { "--model", "17" });
    SerialPort port;
    if (! process.isValid() || ! port.open (process.getPortPath(), {}))
    {
        state.SkipWithError ("the emulator could not be reached");
        return;
    }
    const auto frame = fullDataFrame();
    constexpr int ackSize = 10;

    double frames = 0, seconds = 0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        port.write (frame.getRawData(), frame.getRawDataSize());
        juce::uint8 ack[64];
        for (int got = 0; got < ackSize;)
        {
            const auto n = port.read (ack, ackSize - got);
            if (n < 0)
            {
                state.SkipWithError ("port failed");
                return;
            }
            got += n;
        }
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        frames += 1;
    }
    report (state, frames, seconds);
}
} // namespace

BENCHMARK (barePtyRoundTrip)->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (irDumpTransfer, InProcess, false)->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (irDumpTransfer, OverPty, true)->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loneFrame, InProcess, false)->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loneFrame, OverPty, true)->UseRealTime()->Unit (benchmark::kMillisecond);
