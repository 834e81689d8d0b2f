// Capture-session files come from packs of any origin: every byte string must read without
// a crash, a hang or undefined behaviour, and give bounded distance lists.
#include "dynamic_cabinets/CaptureSessionConfig.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Files reach the reader only through the same UTF-8 check.
    juce::String text;
    if (! FluxaCapture::AttributeValues::decodeUtf8 (data, size, text))
        return 0;
    FluxaCapture::CaptureSessionConfig config;
    config.readSettingsFromText (text);
    config.readCaptureFilesFromText (text);

    juce::Array<double> distances;
    if (config.getDistanceSteps (distances) > FluxaCapture::CaptureSessionConfig::maxDistanceSteps + 64)
        __builtin_trap();
    return 0;
}
