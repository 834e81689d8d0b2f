// Feeds every file of the given folders (or the given files) to the fuzz target once, so the
// seed corpus and every crash found so far are replayed by CTest on each build.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File target (juce::String::fromUTF8 (argv[i]));
        juce::Array<juce::File> files;
        if (target.isDirectory())
            files = target.findChildFiles (juce::File::findFiles, true);
        else
            files.add (target);
        files.sort();

        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            if (! file.loadFileAsData (bytes))
            {
                std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++replayed;
        }
    }
    std::printf ("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
