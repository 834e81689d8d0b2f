#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** What a walk over a WAV file's chunks found: whether the framework's reader may be given the
    file, and where the format and the sample data are. */
struct WavChunkWalk
{
    bool safe = false;          // as wavChunksAreSafeToRead
    bool hasSampleData = false; // a "data" chunk with a whole header came after the "fmt " chunk
    int formatTag = 0;          // 1 integer PCM, 3 IEEE float; an extensible file gives its subformat's
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;         // bytes per frame
    int bitsPerSample = 0;
    juce::int64 dataStart = 0, dataBytes = 0;
};

/** Walks the chunks of the stream and leaves it at its first position. */
WavChunkWalk walkWavChunks (juce::InputStream& stream);

/** True when the stream holds a RIFF or RF64 WAVE file none of whose chunks claims more bytes
    than the stream has after the chunk's header, and whose XML metadata chunks ("iXML",
    "axml") hold text the framework's XML parser can take, and quickly. The framework's WAV reader trusts
    the size of a metadata chunk and allocates it before reading, so a damaged or hostile size
    of a few gigabytes would be honoured, and it parses the XML chunks as they are, reading past
    their text on malformed UTF-8; a file failing this check must not reach that reader.

    Every chunk whose header starts before the end the RIFF header states (or the stream's end,
    whichever comes first) is walked, as the reader walks them; the stream is left at its first
    position.
    A stream of unknown length is refused. */
bool wavChunksAreSafeToRead (juce::InputStream& stream);
} // namespace kx
