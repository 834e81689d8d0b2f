#pragma once

#include "dynamic_cabinets/BinarySearch.h"
#include "dynamic_cabinets/CaptureSessionConfig.h"
#include "dynamic_cabinets/FluxaCaptureTypes.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace kx
{
class IRProcessor;
}

namespace FluxaCapture
{
struct VoxsetEntry;
struct VoxsetPackFile;

/** One captured position and, once loaded, its IR. */
struct CaptureCell
{
    const CaptureIrFile* capture = nullptr;  // owned by the session's config; none for a missing centre
    juce::MemoryBlock samples;               // doubles
    int sampleCount = 0;
    bool minimumPhase = false;
    juce::String irName;

    int availableSamples() const { return juce::jmin (sampleCount, (int) (samples.getSize() / sizeof (double))); }
};

/** The captures of one ring at one distance, from the centre outwards. */
struct AngleRow
{
    int key = 0;                             // the ring (radialRadius)
    juce::OwnedArray<CaptureCell> cells;
};

/** Every capture at one distance. */
struct DistanceGroup
{
    double z = 0;
    const CaptureIrFile* centre = nullptr;
    juce::OwnedArray<AngleRow> rows;         // ascending key
};

/** One captured microphone of a Voxset: its capture-session file and captured IRs arranged as
    a grid of distance groups, angle rows and position cells, from which any microphone
    position blends an IR.

    The session has no lock: the manager runs every call on its worker with its session lock
    held, or lets the message thread in only through a tried lock. */
class MicSession : public BinarySearch
{
public:
    static constexpr const char* sessionFileName = "auto-capture.fluxacapture-session";

    /** What loading derives from the capture-session file. */
    struct Layout
    {
        double positionLower = 0, positionUpper = 0;  // range of the position axis in mm
        double zMin = 0, zMax = 0;
        juce::Array<double> distances;               // ascending
        bool progressiveSteps = false;
        int angleCount = 0, angleStep = 0, positionsPerRow = 0;
    };

    MicSession();
    ~MicSession() override;

    /** Reads the capture-session file from the unpacked pack and builds the grid. Once it has
        succeeded it stays loaded; a failure builds nothing and may be retried. */
    virtual bool load();

    /** Fills the cells whose IRs are still missing from the microphone's folder of the pack. */
    virtual void loadIrs();

    /** Blends the IR at the requested position into output: 16384 doubles of unit energy, or
        an empty block when the session cannot blend. */
    virtual void interpolate (const PositionRequest& request, juce::MemoryBlock& output);

    /** The first of baseName + ".jpg", ".bmp", ".png" at the archive's root that decodes. */
    bool loadImages (const juce::String& baseName, juce::Image& image) const;

    void setDistanceRange (double& zMin, double& zMax);
    DistanceGroup* findDistanceGroup (double z, bool create);
    AngleRow* findRow (double z, int key, bool create);
    void insertCentreIrs();
    CaptureCell* findCellForFileName (const juce::String& entryName);

    bool isLoaded() const { return loaded; }
    const CaptureSessionConfig& getConfig() const { return config; }
    const juce::OwnedArray<DistanceGroup>& getGrid() const { return grid; }
    const Layout& getLayout() const { return layout; }

    // The identity the pack's directory gave; filled by the manager's directory reader.
    juce::String directory;          // the microphone's folder inside the pack's archive
    juce::File sourceFile;
    VoxsetEntry* voxset = nullptr;   // not owned: the tree entry listing the microphone
    VoxsetPackFile* pack = nullptr;  // not owned: the file the microphone came from
    MicSessionInfo info;
    MicKey key;

private:
    void buildGrid();
    void setAngleLayout();
    const CaptureCell* cellAt (int group, int row, int cell) const;

    bool loaded = false;
    CaptureSessionConfig config;
    juce::OwnedArray<DistanceGroup> grid;   // ascending z
    Layout layout;
    std::unique_ptr<kx::IRProcessor> processor;  // made on the first blend

    JUCE_DECLARE_NON_COPYABLE (MicSession)
};
} // namespace FluxaCapture
