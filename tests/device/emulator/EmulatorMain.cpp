// The device emulator as a program on the master side of a pseudo-terminal, so that the
// system can talk to it through its serial port code exactly as to a processor's USB
// serial port. Prints the slave path on the first line of its output, then serves until
// it is killed (or its parent ends, or its port "vanishes").
//
//   kx_device_emulator --model N [--silent] [--delay MS] [--nak FRAME CODE] [--no-ack FRAME]
//                      [--bad-checksum FRAME] [--vanish FRAME] [--dump FILE]
//                      [--capture-statuses N,N,...] [--preset-names NAME,NAME,...]
//                      [--scene-names NAME,NAME,...] [--second-block 0|1] [--request-log FILE]
//
// The request log gets one line per function-0x01 request as it arrives:
// "command fieldA fieldB value", the value as the unsigned 32-bit word sent.

#include "device/ports/SysExFrameAssembler.h"
#include "tests/device/emulator/DeviceEmulator.h"
#include "tests/device/emulator/PtyPair.h"

#include <csignal>
#include <functional>
#include <vector>
#include <cstdio>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
bool writeAll (int fd, const juce::uint8* data, int size)
{
    while (size > 0)
    {
        const auto n = ::write (fd, data, (size_t) size);
        if (n <= 0)
            return false;
        data += n;
        size -= (int) n;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    ::prctl (PR_SET_PDEATHSIG, SIGTERM);

    int model = 17;
    kx::test::DeviceEmulator::Faults faults;
    juce::File dumpFile;
    kx::test::DeviceEmulator::CaptureScript capture;
    juce::File requestLog;
    std::vector<std::function<void (kx::test::Gen3EmulatorState&)>> gen3Edits;
    const auto nameList = [&] (int& i) { return juce::StringArray::fromTokens (juce::String (argv[++i]), ",", {}); };
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]).getIntValue() : 0; };
        if (arg == "--model") model = next();
        else if (arg == "--silent") faults.silent = true;
        else if (arg == "--delay") faults.delayMs = next();
        else if (arg == "--nak") { faults.nakFrame = next(); faults.nakCode = next(); }
        else if (arg == "--no-ack") faults.noAckFrame = next();
        else if (arg == "--bad-checksum") faults.badChecksumFrame = next();
        else if (arg == "--vanish") faults.vanishFrame = next();
        else if (arg == "--dump" && i + 1 < argc) dumpFile = juce::File (juce::String (argv[++i]));
        else if (arg == "--capture-statuses" && i + 1 < argc)
        {
            capture.statuses.clear();
            for (const auto& v : juce::StringArray::fromTokens (juce::String (argv[++i]), ",", {}))
                capture.statuses.push_back (v.getIntValue());
        }
        else if (arg == "--preset-names" && i + 1 < argc)
        {
            const auto names = nameList (i);
            gen3Edits.push_back ([names] (auto& s) { s.presetNames.assign (names.begin(), names.end()); });
        }
        else if (arg == "--scene-names" && i + 1 < argc)
        {
            const auto names = nameList (i);
            gen3Edits.push_back ([names] (auto& s)
            {
                for (int n = 0; n < names.size() && n < (int) s.sceneNames.size(); ++n)
                    s.sceneNames[(size_t) n] = names[n];
            });
        }
        else if (arg == "--second-block")
        {
            const int present = next();
            gen3Edits.push_back ([present] (auto& s) { s.blocks[63].present = present; });
        }
        else if (arg == "--request-log" && i + 1 < argc) requestLog = juce::File (juce::String (argv[++i]));
        else
        {
            std::fprintf (stderr, "kx_device_emulator: unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    kx::test::DeviceEmulator emulator ((juce::uint8) model);
    emulator.setFaults (faults);
    emulator.setCapture (capture);
    for (const auto& edit : gen3Edits)
        emulator.editGen3 (edit);
    if (requestLog != juce::File())
        requestLog.replaceWithText ({});
    size_t requestsLogged = 0;
    kx::test::PtyPair pty;
    if (! pty.isValid())
        return 1;
    std::printf ("%s\n", pty.getSlavePath().toRawUTF8());
    std::fflush (stdout);

    kx::SysExFrameAssembler assembler;
    bool vanish = false;
    const auto onFrame = [&] (const juce::uint8* bytes, int length)
    {
        const auto response = emulator.receive (juce::MidiMessage (bytes, length));
        if (response.vanish)
        {
            vanish = true;
            return;
        }
        if (requestLog != juce::File())
        {
            const auto requests = emulator.getGen3().requests;
            juce::String lines;
            for (; requestsLogged < requests.size(); ++requestsLogged)
            {
                const auto& r = requests[requestsLogged];
                lines << r.command << ' ' << r.fieldA << ' ' << r.fieldB << ' ' << juce::String ((juce::int64) r.value) << '\n';
            }
            if (lines.isNotEmpty())
                requestLog.appendText (lines, false, false, nullptr);
        }
        const bool endOfDump = length > 5 && (bytes[5] == 0x7C || bytes[5] == 0x5C);
        if (endOfDump && dumpFile != juce::File())
        {
            const auto dump = emulator.getDump();
            dumpFile.replaceWithData (dump.bytes.getData(), dump.bytes.getSize());
        }
        if (response.delayMs > 0 && ! response.replies.empty())
            juce::Thread::sleep (response.delayMs);
        for (const auto& reply : response.replies)
            writeAll (pty.getMaster(), reply.getRawData(), reply.getRawDataSize());
    };

    juce::uint8 buffer[4096];
    while (! vanish)
    {
        pollfd p { pty.getMaster(), POLLIN, 0 };
        if (::poll (&p, 1, 50) <= 0)
            continue;
        if ((p.revents & POLLIN) == 0)
        {
            ::usleep (5000); // nobody has the slave side open yet (or any more)
            continue;
        }
        const auto n = ::read (pty.getMaster(), buffer, sizeof (buffer));
        if (n > 0)
            assembler.push (buffer, (int) n, onFrame);
    }
    pty.closeMaster();
    return 0;
}
