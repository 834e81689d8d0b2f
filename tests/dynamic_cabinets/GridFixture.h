#pragma once

// Capture grids for tests and benchmarks: a capture-session file and one ".ir" file per
// captured position, laid out in a microphone's folder as a pack's archive holds them. Each
// capture's IR is a unit impulse at its own sample index, so a blend shows every weight.

#include "dynamic_cabinets/MicSession.h"
#include "dynamic_cabinets/VoxsetTree.h"
#include "engine/irformats/IrFile.h"
#include "tests/dynamic_cabinets/VoxsetPackWriter.h"

#include <map>

namespace FluxaCapture::test
{
struct GridSpec
{
    int preset = 16;                            // 16: four rows 90 degrees apart
    juce::String distanceSteps = "0,1,2";       // fluxaZValues
    double distanceInterval = 10;
    int cellsPerRing = 3;                       // besides the centre
    juce::String prefix = "CAB";
    int irLength = 2048;
    bool withIrs = true;
    double radius = 120;                        // radiusVal; 0 leaves it out

    int rowCount() const { return preset == 16 ? 4 : preset == 17 ? 8 : preset == 18 ? 2 : 1; }
};

/** The grid's captures with the impulse index of each: rings A, B, ... one per row. */
struct Grid
{
    std::vector<FixtureEntry> entries;          // session file and IR files, under the folder
    std::map<juce::String, int> impulseOf;      // "<row letter><cell>@<distance>" -> sample index; cell 0 is the centre

    int impulse (int row, int cell, int distance) const
    {
        const auto key = juce::String::charToString ((juce::juce_wchar) ('A' + (cell == 0 ? 0 : row)))
                         + juce::String (cell) + "@" + juce::String (distance);
        return impulseOf.at (key);
    }
};

inline juce::MemoryBlock impulseIr (int index, int length)
{
    juce::MemoryBlock samples ((size_t) length * sizeof (double), true);
    static_cast<double*> (samples.getData())[index] = 1.0;
    juce::MemoryBlock file;
    kx::writeIrFile (0, "impulse " + juce::String (index), samples, file);
    return file;
}

inline juce::String captureName (const GridSpec& spec, juce::juce_wchar ring, int cell, int distance, bool centre)
{
    return spec.prefix + "_" + juce::String::charToString (ring) + juce::String (cell).paddedLeft ('0', 3)
           + juce::String (distance).paddedLeft ('0', 3) + (centre ? "_center" : "") + ".ir";
}

inline Grid makeGrid (const GridSpec& spec, const juce::String& folder)
{
    Grid grid;
    juce::XmlElement root ("Session");
    root.setAttribute ("version", 2);
    root.setAttribute ("versionApplication", "1.0.7");
    auto* micbot = root.createNewChildElement ("Micbot");
    micbot->setAttribute ("preset", spec.preset);
    micbot->setAttribute ("fluxaZ", 1);
    micbot->setAttribute ("fluxaZValues", spec.distanceSteps);
    if (spec.radius > 0)
        micbot->setAttribute ("radiusVal", spec.radius);
    micbot->setAttribute ("radiusSampleCount", spec.cellsPerRing + 1);
    auto* inOut = micbot->createNewChildElement ("InOut");
    inOut->setAttribute ("start", 0);
    inOut->setAttribute ("interval", spec.distanceInterval);
    root.createNewChildElement ("Metadata")->setAttribute ("Prefix", spec.prefix);
    auto* files = root.createNewChildElement ("Capture-Files");

    // Distinct impulse positions before the blend's fade for up to 163 captures; larger grids
    // (benchmarks) reuse them.
    int captureCount = 0;
    const auto add = [&] (juce::juce_wchar ring, int cell, int distance, bool centre)
    {
        const auto name = captureName (spec, ring, cell, distance, centre);
        auto* file = files->createNewChildElement ("IR-File");
        file->setAttribute ("z", distance);
        file->setAttribute ("isCenter", centre ? 1 : 0);
        file->setAttribute ("radial_valid", 1);
        file->setAttribute ("radial_radius", (int) ring);
        file->setAttribute ("radial_distance", cell);
        file->setAttribute ("name", name);

        const int impulse = 8 + (captureCount++ * 12) % 1960;
        grid.impulseOf[juce::String::charToString (ring) + juce::String (cell) + "@" + juce::String (distance)] = impulse;
        if (spec.withIrs)
            grid.entries.push_back ({ folder + "/" + name, impulseIr (impulse, spec.irLength) });
    };

    for (auto step : juce::StringArray::fromTokens (spec.distanceSteps, ",", ""))
    {
        const int distance = juce::roundToInt (step.getIntValue() * spec.distanceInterval);
        add ('A', 0, distance, true);
        for (int row = 0; row < spec.rowCount(); ++row)
            for (int cell = 1; cell <= spec.cellsPerRing; ++cell)
                add ((juce::juce_wchar) ('A' + row), cell, distance, false);
    }

    grid.entries.insert (grid.entries.begin(), { folder + "/" + MicSession::sessionFileName,
                                                 textBytes (root.toString()) });
    return grid;
}

/** A session over an unpacked archive, as the manager sets one up. */
struct SessionFixture
{
    explicit SessionFixture (const std::vector<FixtureEntry>& entries, const juce::String& folder = "Mic1")
    {
        pack.content = zipArchive (entries);
        session.pack = &pack;
        session.directory = folder;
    }

    VoxsetPackFile pack;
    MicSession session;
};

/** A grid's session, loaded with its IRs. */
struct GridSession
{
    explicit GridSession (const GridSpec& spec) : grid (makeGrid (spec, "Mic1")), fixture (grid.entries)
    {
        loaded = fixture.session.load();
        fixture.session.loadIrs();
    }

    Grid grid;
    SessionFixture fixture;
    bool loaded = false;
    MicSession& session = fixture.session;
};
} // namespace FluxaCapture::test
