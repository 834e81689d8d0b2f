// Capture-session files come from packs of any origin: every byte string must read without
// a crash, a hang or undefined behaviour, and give bounded distance lists.
#include "dynamic_cabinets/CaptureSessionConfig.h"
#include "engine/ParseXmlSafely.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Files reach the reader only as well-formed UTF-8 text, as the file and pack readers give it.
    juce::String text;
    if (! kx::decodeUtf8Strictly (data, size, text))
        return 0;
    FluxaCapture::CaptureSessionConfig config;
    config.readSettingsFromText (text);
    config.readCaptureFilesFromText (text);

    juce::Array<double> distances;
    if (config.getDistanceSteps (distances) > FluxaCapture::CaptureSessionConfig::maxDistanceSteps + 64)
        __builtin_trap();
    return 0;
}
