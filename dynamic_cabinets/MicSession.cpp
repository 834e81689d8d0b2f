/*
 * Loads one microphone session from its pack's zip content and turns its capture list into a grid
 * that position blending reads. load parses the session file's settings and captures and builds
 * the grid. The grid holds distance groups sorted by z, rows sorted by radialRadius key and cells
 * sorted by radial distance, plus centre cells. load then derives the position range, distance
 * steps and angle layout. loadIrs fills cell samples from the archive entries inside the session's
 * folder, and interpolate blends the cells around a requested position into one energy-normalised
 * IR. Both find cells only after load has built the grid.
 */
#include "dynamic_cabinets/MicSession.h"
#include "dynamic_cabinets/PositionInterpolation.h"
#include "dynamic_cabinets/VoxsetContent.h"
#include "dynamic_cabinets/VoxsetTree.h"
#include "engine/ParseXmlSafely.h"
#include "engine/dsp/IRProcessor.h"
#include "engine/irformats/IrFile.h"

#include <cmath>

namespace FluxaCapture
{
namespace
{
    /** Distances group by their value rounded to the nearest integer, halves to even. */
    double roundedZ (double z) { return std::nearbyint (z); }

    std::unique_ptr<juce::ZipFile> openArchive (const VoxsetPackFile& pack)
    {
        // The stream reads the pack's content without copying it (false) and the ZipFile deletes
        // the stream (true), so the pack must outlive the archive.
        return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (pack.content, false), true);
    }

    CaptureCell* newCell (const CaptureIrFile* capture)
    {
        auto* cell = new CaptureCell();
        cell->capture = capture;
        return cell;
    }

    /** Inserts a cell after every cell whose capture lies no further out along the ring. */
    void insertCell (AngleRow& row, CaptureCell* cell)
    {
        // Cells without a capture never stop the scan. Inserting 18 into 0, 12, 24 lands at index
        // 2, and an equal distance goes after its twin.
        int index = 0;
        for (; index < row.cells.size(); ++index)
            if (auto* capture = row.cells[index]->capture; capture != nullptr && capture->radialDistance > cell->capture->radialDistance)
                break;
        row.cells.insert (index, cell);
    }

    /** True when the archive entry lies inside the folder (either separator). */
    bool isInsideFolder (const juce::String& entryName, const juce::String& folder)
    {
        // An empty folder matches every entry of the archive.
        if (folder.isEmpty())
            return true;
        auto prefix = folder.replaceCharacter ('\\', '/');
        // The trailing slash keeps folder "Mic1" from matching entries of "Mic10/".
        if (! prefix.endsWithChar ('/'))
            prefix << '/';
        return entryName.replaceCharacter ('\\', '/').startsWith (prefix);
    }

    juce::String removeFirst (const juce::String& text, const juce::String& part)
    {
        // An empty part leaves the text unchanged; only the first occurrence is removed.
        const int index = part.isEmpty() ? -1 : text.indexOf (part);
        return index < 0 ? text : text.replaceSection (index, part.length(), {});
    }
} // namespace

MicSession::MicSession() = default;
MicSession::~MicSession() = default;

bool MicSession::load()
{
    // Once loaded, later calls return at once and never rebuild the grid.
    if (loaded)
        return true;
    if (pack == nullptr)
        return false;

    bool result = false;
    if (! pack->content.isEmpty())
    {
        auto archive = openArchive (*pack);
        // The entry is looked up with a backslash first, then with forward slashes.
        const auto name = directory + "\\" + sessionFileName;
        int index = archive->getIndexOfFileName (name);
        if (index < 0)
            index = archive->getIndexOfFileName (name.replaceCharacter ('\\', '/'));

        juce::MemoryBlock bytes;
        if (index >= 0 && VoxsetContent::readArchiveEntry (*archive, index, bytes))
        {
            const auto document = kx::parseXmlSafely (bytes.getData(), bytes.getSize());
            // The result rests on the settings alone; the grid is built only when at least one
            // capture file was read.
            result = config.readSettings (document.get());
            if (result && config.readCaptureFiles (document.get()) > 0)
            {
                buildGrid();
                insertCentreIrs();
            }
        }
    }

    // The range and layout are derived even when reading failed, from whatever the config holds.
    layout.positionLower = layout.positionUpper = 0;
    // Presets 16 to 19 get a symmetric axis: radius 50 gives -50..50.
    if (config.micbot.preset >= 16 && config.micbot.preset <= 19)
    {
        layout.positionLower = -config.micbot.radiusVal;
        layout.positionUpper = config.micbot.radiusVal;
    }
    setDistanceRange (layout.zMin, layout.zMax);
    setAngleLayout();

    // loaded stays false after a failure, so the next call tries again.
    loaded = result;
    return result;
}

void MicSession::buildGrid()
{
    DistanceGroup* group = nullptr;
    AngleRow* row = nullptr;
    // group and row are reused while consecutive captures share a distance and ring, which spares
    // a search; any other capture falls back to findDistanceGroup or findRow.
    for (auto* capture : config.irFiles)
    {
        if (group == nullptr || roundedZ (capture->z) != roundedZ (group->z))
        {
            group = findDistanceGroup (capture->z, true);
            row = nullptr;
        }
        if (row == nullptr || capture->radialRadius != row->key)
            row = findRow (capture->z, capture->radialRadius, true);

        // Centre captures get no ring cell here; when a distance has several, the last one is
        // kept.
        if (capture->isCenter)
            group->centre = capture;
        else
            insertCell (*row, newCell (capture));
    }
}

void MicSession::insertCentreIrs()
{
    // Each row gets one extra cell for its group's centre. With no centre, the cell has a null
    // capture and goes at index 1, or at 0 in an empty row.
    for (auto* group : grid)
    {
        for (auto* row : group->rows)
        {
            auto* cell = newCell (group->centre);
            if (group->centre != nullptr)
                insertCell (*row, cell);
            else
                row->cells.insert (juce::jmin (1, row->cells.size()), cell); // no centre: after the first ring capture
        }
    }
}

void MicSession::setAngleLayout()
{
    // For presets 16 to 18, count times step covers 360 degrees; preset 19 has one angle and step
    // 0. Any other preset gets no angles.
    switch (config.micbot.preset)
    {
        case 16: layout.angleCount = 4; layout.angleStep = 90; break;
        case 17: layout.angleCount = 8; layout.angleStep = 45; break;
        case 18: layout.angleCount = 2; layout.angleStep = 180; break;
        case 19: layout.angleCount = 1; layout.angleStep = 0; break;
        default: layout.angleCount = 0; break;
    }

    layout.positionsPerRow = 0;
    // Taken from the first row of the nearest distance alone.
    if (! grid.isEmpty() && ! grid[0]->rows.isEmpty())
        layout.positionsPerRow = grid[0]->rows[0]->cells.size();
}

void MicSession::setDistanceRange (double& zMin, double& zMax)
{
    zMin = zMax = 0;
    auto& distances = layout.distances;
    // Cleared first so that the steps from the config replace any earlier list.
    distances.clearQuick();
    config.getDistanceSteps (distances);

    // Steps are shifted by the start: 100 and 120 with start 100 become 0 and 20.
    if (config.inOut.start > 0)
        for (auto& d : distances)
            d -= config.inOut.start;

    if (! distances.isEmpty())
    {
        zMin = distances.getFirst();
        zMax = distances.getLast();
    }

    // Steps count as progressive only when some step grows and none repeats. 0, 10, 30, 60 has
    // steps 10, 20, 30, so it is progressive. 0, 10, 20, 40 repeats 10, so it is not.
    bool someStepLarger = false, someStepEqual = false;
    for (int i = 2; i < distances.size(); ++i)
    {
        const double step = distances[i] - distances[i - 1], previous = distances[i - 1] - distances[i - 2];
        someStepLarger = someStepLarger || step > previous;
        someStepEqual = someStepEqual || step == previous;
    }
    if (someStepLarger && ! someStepEqual)
        layout.progressiveSteps = true;
}

DistanceGroup* MicSession::findDistanceGroup (double z, bool create)
{
    // Groups match by rounded z, so 44.6 and 45.4 both fall into group 45.
    for (auto* group : grid)
        if (roundedZ (group->z) == roundedZ (z))
            return group;
    if (! create)
        return nullptr;

    int index = 0;
    // New groups go after every group of equal or smaller z, keeping the grid in ascending order.
    while (index < grid.size() && grid[index]->z <= z)
        ++index;
    auto* group = new DistanceGroup();
    group->z = z;
    return grid.insert (index, group);
}

AngleRow* MicSession::findRow (double z, int key, bool create)
{
    auto* group = findDistanceGroup (z, create);
    if (group == nullptr)
        return nullptr;
    for (auto* row : group->rows)
        if (row->key == key)
            return row;
    if (! create)
        return nullptr;

    int index = 0;
    // Rows are kept in ascending key order, a new key going after equal ones.
    while (index < group->rows.size() && group->rows[index]->key <= key)
        ++index;
    auto* row = new AngleRow();
    row->key = key;
    return group->rows.insert (index, row);
}

CaptureCell* MicSession::findCellForFileName (const juce::String& entryName)
{
    if (entryName.trim().isEmpty())
        return nullptr;

    // "<prefix>_A012045<postfix>.ir": ring letter A, 12 steps out along it, distance 45.
    auto name = entryName.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    name = removeFirst (removeFirst (removeFirst (name, config.prefix), config.postfix), "_center");
    name = name.removeCharacters ("_");

    if (name.length() < 7 || ! name.substring (1, 7).containsOnly ("0123456789"))
        return nullptr;

    // The key is the letter's character code, so 'A' is compared as 65.
    const int rowKey = (int) name[0];
    const int radialDistance = name.substring (1, 4).getIntValue();
    const int z = name.substring (4, 7).getIntValue();

    // The distance digits find their group by rounded z, like buildGrid.
    auto* group = findDistanceGroup (z, false);
    if (group == nullptr)
        return nullptr;
    for (auto* row : group->rows)
    {
        if (row->key != rowKey)
            continue;
        for (auto* cell : row->cells)
            if (cell->capture != nullptr && cell->capture->radialDistance == radialDistance)
                return cell;
        // Only the first row with the key is searched.
        return nullptr;
    }
    return nullptr;
}

void MicSession::loadIrs()
{
    if (pack == nullptr)
        return;

    auto archive = openArchive (*pack);
    juce::MemoryBlock bytes;
    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto& entryName = archive->getEntry (i)->filename;
        if (! isInsideFolder (entryName, directory))
            continue;

        auto* cell = findCellForFileName (entryName);
        // Cells already holding samples are skipped, so a centre copied to other rings, or a
        // second entry naming the same cell, is not read again.
        if (cell == nullptr || ! cell->samples.isEmpty())
            continue;
        // bytes is reused across entries; readIrFile runs only when the entry read gave some
        // bytes.
        if (VoxsetContent::readArchiveEntry (*archive, i, bytes) && ! bytes.isEmpty())
            kx::readIrFile (bytes, cell->samples, cell->sampleCount, cell->minimumPhase, cell->irName);

        // A centre capture serves as cell 0 of every ring of its distance.
        if (cell->capture->isCenter)
            if (auto* group = findDistanceGroup (cell->capture->z, false))
                for (auto* row : group->rows)
                    for (auto* other : row->cells)
                        if (other != cell && other->capture == cell->capture)
                        {
                            // The MemoryBlock assignment copies the bytes, so each cell owns its
                            // samples.
                            other->samples = cell->samples;
                            other->sampleCount = cell->sampleCount;
                            other->minimumPhase = cell->minimumPhase;
                            other->irName = cell->irName;
                        }
    }
}

const CaptureCell* MicSession::cellAt (int group, int row, int cell) const
{
    // OwnedArray's [] gives nullptr for an index out of range, so a corner outside the grid at any
    // level yields no cell.
    auto* g = grid[group];
    auto* r = g != nullptr ? g->rows[row] : nullptr;
    return r != nullptr ? r->cells[cell] : nullptr;
}

void MicSession::interpolate (const PositionRequest& request, juce::MemoryBlock& output)
{
    using namespace PositionInterpolation;
    // The output is emptied first, so the early return leaves an empty IR.
    output.reset();
    if (grid.isEmpty() || config.micbot.preset < 16 || config.micbot.preset > 19)
        return;

    // Each axis is resolved against the layout that load derived; the corner set gives each
    // blended corner's group, row, cell and weight.
    const auto set = corners (angleAxis (request.angle, layout.angleCount),
                              positionAxis (request.position, layout.positionsPerRow),
                              distanceAxis (request.distance, layout.distances, layout.zMin, layout.zMax,
                                            layout.progressiveSteps));

    std::array<CornerSamples, 8> samples {};
    int largest = 0;
    // Corners with no cell keep a zero count and add nothing to the blend.
    for (size_t c = 0; c < set.size(); ++c)
    {
        if (auto* cell = cellAt (set[c].group, set[c].row, set[c].cell))
        {
            samples[c] = { static_cast<const double*> (cell->samples.getData()), cell->availableSamples(), set[c].weight };
            largest = juce::jmax (largest, samples[c].count);
        }
    }
    // The blend is as long as corner 1; when corner 1 holds no samples (an irregular grid
    // without it, or its capture file missing), the longest corner, so that only the missing
    // capture is silent and the final normalisation restores the level.
    const int n = juce::jmin (outputLength, samples[0].count > 0 ? samples[0].count : largest);

    // The processor is created lazily on the first blend and then reused.
    if (processor == nullptr)
        processor = std::make_unique<kx::IRProcessor>();

    output.setSize (outputLength * sizeof (double));
    auto* ir = static_cast<double*> (output.getData());
    blend (samples, n, kx::IRProcessor::fadeTable().data(), ir);
    // Energy is normalised over blendLength, which restores the level when a corner was silent.
    processor->normaliseEnergy (ir, blendLength);
}

bool MicSession::loadImages (const juce::String& baseName, juce::Image& image) const
{
    // Images are read only after a successful load.
    if (pack == nullptr || ! loaded || pack->content.isEmpty())
        return false;

    auto archive = openArchive (*pack);
    juce::MemoryBlock bytes;
    // Extensions are tried in order, and the first entry that decodes wins; a jpg that fails to
    // decode falls through to bmp, then png.
    for (const char* extension : { ".jpg", ".bmp", ".png" })
    {
        const int index = archive->getIndexOfFileName (baseName + extension);
        if (index < 0 || ! VoxsetContent::readArchiveEntry (*archive, index, bytes))
            continue;
        auto decoded = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        if (decoded.isValid())
        {
            image = decoded;
            return true;
        }
    }
    return false;
}
} // namespace FluxaCapture
