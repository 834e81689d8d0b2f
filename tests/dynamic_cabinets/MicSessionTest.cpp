/*
 * Tests MicSession on in-memory packs. The helpers below build session XML, which goes into a
 * SessionFixture. load() turns its IR-File elements into distance groups made of rows and cells,
 * loadIrs() fills the cells' samples from that folder's files, and interpolate() blends cells into
 * one output IR. GridFixture grids give every capture an impulse at its own sample index, so a
 * blended output shows each cell's weight at that index. Each test calls load() before loadIrs(),
 * interpolate() or loadImages().
 */
#include "dynamic_cabinets/MicSession.h"
#include "dynamic_cabinets/PositionInterpolation.h"
#include "dynamic_cabinets/VoxsetTree.h"
#include "tests/dynamic_cabinets/GridFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace FluxaCapture;
using namespace FluxaCapture::test;

namespace
{
// Wraps capture elements in a minimal session root. The default Micbot element gives preset 16 and
// radiusVal 120, and the Metadata Prefix is the CAB that the file names in FileNamesDecodeToCells
// start with.
juce::String sessionXml (const juce::String& captures, const juce::String& micbot = R"(<Micbot preset="16" radiusVal="120"/>)")
{
    return "<S versionApplication=\"1.0.7\">" + micbot + "<Metadata Prefix=\"CAB\"/><Capture-Files>" + captures
           + "</Capture-Files></S>";
}

// One IR-File element: z picks the distance group, ring the row and distance the cell along that
// row, while centre marks the centre capture, which the tests give ring 0.
juce::String capture (double z, int ring, int distance, bool centre = false, const juce::String& name = {})
{
    return "<IR-File z=\"" + juce::String (z) + "\" radial_radius=\"" + juce::String (ring) + "\" radial_distance=\""
           + juce::String (distance) + "\" isCenter=\"" + (centre ? "1" : "0") + "\" name=\"" + name + "\"/>";
}

// Puts the XML at folder, separator, then the session file name; the separator parameter lets a
// test check that backslash paths are found too.
FixtureEntry sessionFile (const juce::String& xml, const juce::String& folder = "Mic1", const char* separator = "/")
{
    return { folder + separator + MicSession::sessionFileName, textBytes (xml) };
}

// Runs one interpolation and reads the MemoryBlock back as doubles; an empty block, as from an
// empty grid, gives an empty vector.
std::vector<double> blendAt (MicSession& session, int angle, double position, double distance)
{
    PositionRequest request;
    request.angle = angle;
    request.position = position;
    request.distance = distance;
    juce::MemoryBlock out;
    session.interpolate (request, out);
    auto* samples = static_cast<const double*> (out.getData());
    return { samples, samples + out.getSize() / sizeof (double) };
}

/** The output at each impulse, scaled back by the largest, i.e. the relative weights. */
double weightAt (const std::vector<double>& ir, int index, double scale) { return ir[(size_t) index] / scale; }
} // namespace

// Each fixture breaks one precondition of load(): no pack attached, pack content dropped, the
// session file only under Mic2 instead of Mic1, or a file that is not XML.
TEST (MicSession, LoadFailuresAndRetries)
{
    MicSession unattached;
    EXPECT_FALSE (unattached.load());

    SessionFixture notUnpacked ({});
    notUnpacked.pack.content.reset();
    EXPECT_FALSE (notUnpacked.session.load());

    SessionFixture missing ({ sessionFile ("<S/>", "Mic2") });
    EXPECT_FALSE (missing.session.load());

    SessionFixture notXml ({ sessionFile ("just text") });
    EXPECT_FALSE (notXml.session.load());
    EXPECT_FALSE (notXml.session.isLoaded());

    // A backslash between folder and file name must resolve like a slash.
    SessionFixture backslashes ({ sessionFile (sessionXml (capture (10, 65, 1)), "Mic1", "\\") });
    EXPECT_TRUE (backslashes.session.load());

    // A root with no captures still loads, but gives an empty grid, an empty blend and the layout
    // of preset 17.
    SessionFixture noCaptures ({ sessionFile ("<S/>") });
    EXPECT_TRUE (noCaptures.session.load());
    EXPECT_TRUE (noCaptures.session.getGrid().isEmpty());
    EXPECT_TRUE (blendAt (noCaptures.session, 0, 0, 0).empty());
    EXPECT_EQ (noCaptures.session.getLayout().angleCount, 8);   // the default preset 17
}

// Groups are keyed by z rounded half to even. 44.5 rounds to 44 and 45.5 to 46, so each stands
// alone, while 45.2 and 44.8 both round to 45 and share one group, which reports z 45.2. The
// groups come out in ascending z.
TEST (MicSession, DistanceGroupsRoundHalvesToEven)
{
    SessionFixture f ({ sessionFile (sessionXml (capture (45.2, 65, 1) + capture (44.8, 65, 2) + capture (44.5, 65, 1)
                                                 + capture (45.5, 65, 1))) });
    ASSERT_TRUE (f.session.load());
    const auto& grid = f.session.getGrid();
    ASSERT_EQ (grid.size(), 3);
    EXPECT_EQ (grid[0]->z, 44.5);
    EXPECT_EQ (grid[1]->z, 45.2);
    EXPECT_EQ (grid[1]->rows[0]->cells.size(), 3);   // 45.2 and 44.8, plus the missing centre
    EXPECT_EQ (grid[2]->z, 45.5);
}

// Rows come from rings. The ring-0 centre forms a row of its own, and every ring row starts with
// the group's centre capture, followed by its cells in order of radial distance, so distance 2
// lands at index 2 even though it was listed first.
TEST (MicSession, CentreCells)
{
    // The centre carries ring 0 while the rings are 65..68: five rows, the first only the centre.
    juce::String captures = capture (30, 0, 0, true);
    for (int ring = 65; ring <= 68; ++ring)
        captures += capture (30, ring, 2) + capture (30, ring, 1);
    // A distance without a centre capture: its cell goes second, without a capture.
    captures += capture (40, 65, 1) + capture (40, 65, 2);

    SessionFixture f ({ sessionFile (sessionXml (captures)) });
    ASSERT_TRUE (f.session.load());
    const auto& grid = f.session.getGrid();
    ASSERT_EQ (grid.size(), 2);
    ASSERT_EQ (grid[0]->rows.size(), 5);
    EXPECT_EQ (grid[0]->rows[0]->cells.size(), 1);
    for (auto* row : grid[0]->rows)
    {
        EXPECT_EQ (row->cells[0]->capture, grid[0]->centre);
        if (row->cells.size() > 1)
        {
            EXPECT_EQ (row->cells[2]->capture->radialDistance, 2);
        }
    }
    // The group at z 40 has no centre row, so its rows[0] is the first ring. Its cells hold
    // distance 1, then a centre slot with no capture, then distance 2.
    const auto& ring = grid[1]->rows[0]->cells;
    ASSERT_EQ (ring.size(), 3);
    EXPECT_EQ (ring[0]->capture->radialDistance, 1);
    EXPECT_EQ (ring[1]->capture, nullptr);
    EXPECT_EQ (f.session.getLayout().positionsPerRow, 1);      // the centre's own row comes first
    // The ±120 position bounds equal the radiusVal of the default Micbot element.
    EXPECT_EQ (f.session.getLayout().positionLower, -120.0);
    EXPECT_EQ (f.session.getLayout().positionUpper, 120.0);
}

// The part after the CAB prefix is a ring letter, a three-digit radial distance and a three-digit
// z, and folders, underscores and a missing extension don't matter. Ring 65 shows as A, so
// CAB_A012045 names radial distance 12 at z 45, and distance 000 with _center names the centre
// cell. A name whose parts match no ring, group or cell, is too short or holds a non-digit gives
// nullptr.
TEST (MicSession, FileNamesDecodeToCells)
{
    SessionFixture f ({ sessionFile (sessionXml (capture (45, 65, 12) + capture (45, 65, 0, true))) });
    ASSERT_TRUE (f.session.load());
    auto* ring = f.session.getGrid()[0]->rows[0];
    auto* outer = ring->cells[1];
    ASSERT_EQ (outer->capture->radialDistance, 12);

    struct Case { const char* name; CaptureCell* expected; };
    const Case cases[] = {
        { "CAB_A012045.ir", outer },
        { "Mic1\\CAB_A012045.ir", outer },
        { "x/CAB_A_012_045.ir", outer },
        { "CABA012045", outer },
        { "CAB_A000045_center.ir", ring->cells[0] },
        { "CAB_B012045.ir", nullptr },     // no such ring
        { "CAB_A012046.ir", nullptr },     // no such distance
        { "CAB_A013045.ir", nullptr },     // no such cell
        { "A12045.ir", nullptr },          // six characters
        { "CAB_A0x2045.ir", nullptr },
        { "   ", nullptr },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.session.findCellForFileName (c.name), c.expected) << c.name;
}

TEST (MicSession, LoadIrsFillsOnlyItsOwnFolder)
{
    // Mic10 starts with the characters of Mic1, yet every cell, centres included, must report
    // spec.irLength samples, the length of the Mic1 files, not Mic10's 400.
    GridSpec spec;
    spec.distanceSteps = "0";
    // "Mic10", listed first, holds the same file names with shorter IRs: none may land in
    // Mic1's cells.
    GridSpec other = spec;
    other.irLength = 400;
    auto entries = makeGrid (other, "Mic10").entries;
    for (auto& entry : makeGrid (spec, "Mic1").entries)
        entries.push_back (entry);

    SessionFixture f (entries);
    ASSERT_TRUE (f.session.load());
    f.session.loadIrs();
    for (auto* row : f.session.getGrid()[0]->rows)
        for (auto* cell : row->cells)
            EXPECT_EQ (cell->sampleCount, spec.irLength) << cell->irName;
    EXPECT_EQ (f.session.getGrid()[0]->rows[3]->cells[0]->irName, "impulse 8");  // the centre, copied to every ring
}

// The output is scaled to unit energy, so a cell's sample equals its listed weight divided by the
// square root of the summed squared weights. At 45 degrees two weights of 0.5 give expected energy
// 0.5 and samples of about 0.707, which weightAt scales back to 0.5.
TEST (MicSession, BlendShowsTheWeights)
{
    GridSpec spec;  // preset 16, distances 0, 10, 20, rows A..D with a centre and four cells each
    spec.cellsPerRing = 4;
    GridSession f (spec);
    ASSERT_TRUE (f.loaded);
    const auto& grid = f.grid;
    EXPECT_FALSE (f.session.getLayout().progressiveSteps);

    struct Case { const char* what; int angle; double position, distance; std::vector<std::pair<int, double>> weights; };
    // With a centre and four cells, position 0.25 falls exactly on cell 1 and 0.375 halfway to
    // cell 2. 45 degrees lies halfway between rows 0 and 1 of four, and distance 0.25 halfway
    // between the groups at 0 and 10.
    const Case cases[] = {
        { "45 degrees", 45, 0.25, 0, { { grid.impulse (0, 1, 0), 0.5 }, { grid.impulse (1, 1, 0), 0.5 } } },
        { "315 degrees", 315, 0.25, 0, { { grid.impulse (3, 1, 0), 0.5 }, { grid.impulse (0, 1, 0), 0.5 } } },
        { "centre", 200, 0, 0, { { grid.impulse (0, 0, 0), 1.0 } } },
        { "half a cell", 0, 0.375, 0, { { grid.impulse (0, 1, 0), 0.5 }, { grid.impulse (0, 2, 0), 0.5 } } },
        { "between distances", 90, 0.25, 0.25, { { grid.impulse (1, 1, 0), 0.5 }, { grid.impulse (1, 1, 10), 0.5 } } },
    };
    for (const auto& c : cases)
    {
        const auto ir = blendAt (f.session, c.angle, c.position, c.distance);
        ASSERT_EQ (ir.size(), (size_t) PositionInterpolation::outputLength) << c.what;

        double energy = 0, expectedEnergy = 0;
        for (auto s : ir)
            energy += s * s;
        for (const auto& [index, weight] : c.weights)
            expectedEnergy += weight * weight;
        EXPECT_NEAR (energy, 1.0, 1e-12) << c.what;
        for (const auto& [index, weight] : c.weights)
            EXPECT_NEAR (weightAt (ir, index, 1.0 / std::sqrt (expectedEnergy)), weight, 1e-9) << c.what;
        // Every sample past blendLength must be exactly zero.
        EXPECT_EQ (std::count (ir.begin() + PositionInterpolation::blendLength, ir.end(), 0.0),
                   PositionInterpolation::outputLength - PositionInterpolation::blendLength) << c.what;
    }
}

TEST (MicSession, BlendAlongProgressiveDistances)
{
    GridSpec spec;
    spec.preset = 19;
    spec.distanceSteps = "0,1,3,7,15";
    spec.distanceInterval = 1;
    spec.cellsPerRing = 1;
    GridSession f (spec);
    ASSERT_TRUE (f.loaded);
    const auto& grid = f.grid;
    ASSERT_TRUE (f.session.getLayout().progressiveSteps);

    // fz is the fraction distanceAxis gives for 0.5 on the list 0, 1, 3, 7, 15, which puts the
    // blend between the groups at 3 and 7. The two impulses must then stand in the ratio fz to 1 -
    // fz and together carry unit energy.
    const double fz = 4 * std::pow (0.5, 5.0 / 9.0) - 2;
    const auto ir = blendAt (f.session, 123, 0, 0.5);
    const double near = ir[(size_t) grid.impulse (0, 0, 3)], far = ir[(size_t) grid.impulse (0, 0, 7)];
    EXPECT_NEAR (far / near, fz / (1 - fz), 1e-9);
    EXPECT_NEAR (near * near + far * far, 1.0, 1e-12);

    // The angle does not matter with one row.
    const auto atZero = blendAt (f.session, 0, 0, 0.5);
    for (size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR (atZero[i], ir[i], 1e-15) << i;
}

// A capture whose file is missing contributes silence; the others keep their weights, which
// the energy normalisation then scales together.
TEST (MicSession, BlendOverAGridWithHoles)
{
    GridSpec spec;
    spec.cellsPerRing = 4;
    const auto full = makeGrid (spec, "Mic1");
    // With one of four equal corners gone, the three left share unit energy, so each reads 1/√3.
    const double third = 1.0 / std::sqrt (3.0);

    struct Case
    {
        const char* what;
        int angle;
        double position, distance;
        std::vector<std::tuple<juce::juce_wchar, int, int>> missing; // ring, cell, distance
        std::vector<std::pair<int, double>> expected;                // impulse, value
    };
    const Case cases[] = {
        { "corner 1 missing", 45, 0.25, 0, { { 'A', 1, 0 } },
          { { full.impulse (0, 1, 0), 0.0 }, { full.impulse (1, 1, 0), 1.0 } } },
        { "corner 1 missing between distances", 90, 0.25, 0.25, { { 'B', 1, 0 } },
          { { full.impulse (1, 1, 0), 0.0 }, { full.impulse (1, 1, 10), 1.0 } } },
        { "corner 2 missing", 0, 0.375, 0, { { 'A', 2, 0 } },
          { { full.impulse (0, 1, 0), 1.0 }, { full.impulse (0, 2, 0), 0.0 } } },
        { "one of four equal corners missing", 45, 0.25, 0.25, { { 'A', 1, 0 } },
          { { full.impulse (0, 1, 0), 0.0 }, { full.impulse (1, 1, 0), third }, { full.impulse (0, 1, 10), third },
            { full.impulse (1, 1, 10), third } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto entries = full.entries;
        // Each case starts from the full grid and drops only the named non-centre capture files.
        for (const auto& [ring, cell, distance] : c.missing)
        {
            const auto path = "Mic1/" + captureName (spec, ring, cell, distance, false);
            entries.erase (std::remove_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.path == path; }),
                           entries.end());
        }
        // Confirms that each dropped name matched exactly one entry.
        ASSERT_EQ (entries.size(), full.entries.size() - c.missing.size());
        SessionFixture f (entries);
        ASSERT_TRUE (f.session.load());
        f.session.loadIrs();

        const auto ir = blendAt (f.session, c.angle, c.position, c.distance);
        for (const auto& [index, value] : c.expected)
            EXPECT_NEAR (ir[(size_t) index], value, 1e-9) << index;
    }
}

// Without IR files the grid still loads, and interpolate still fills the full output length, with
// every sample zero.
TEST (MicSession, MissingIrsAreSilent)
{
    GridSpec spec;
    spec.withIrs = false;
    GridSession f (spec);
    ASSERT_TRUE (f.loaded);
    const auto ir = blendAt (f.session, 45, 0.5, 0.5);
    ASSERT_EQ (ir.size(), (size_t) PositionInterpolation::outputLength);
    EXPECT_EQ (std::count (ir.begin(), ir.end(), 0.0), PositionInterpolation::outputLength);
}

// V30 has a red PNG and a white JPEG, and a green above 200 shows the JPEG was used. SM57 has a
// red PNG beside a .bmp that is not an image, and a low green shows the PNG was used. loadImages
// fails before load and for a name with no image.
TEST (MicSession, ImagesPreferJpeg)
{
    const auto encode = [] (juce::ImageFileFormat& format, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 4, 4, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    };
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;

    SessionFixture f ({ sessionFile ("<S/>"), { "V30.png", encode (png, juce::Colours::red) },
                        { "V30.jpg", encode (jpeg, juce::Colours::white) }, { "SM57.bmp", textBytes ("not an image") },
                        { "SM57.png", encode (png, juce::Colours::red) } });
    juce::Image image;
    EXPECT_FALSE (f.session.loadImages ("V30", image));   // not loaded yet
    ASSERT_TRUE (f.session.load());
    ASSERT_TRUE (f.session.loadImages ("V30", image));
    EXPECT_GT (image.getPixelAt (1, 1).getGreen(), 200);
    ASSERT_TRUE (f.session.loadImages ("SM57", image));
    EXPECT_LT (image.getPixelAt (1, 1).getGreen(), 50);
    EXPECT_FALSE (f.session.loadImages ("Nothing", image));
}
