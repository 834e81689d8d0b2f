/*
 * Exercises CaptureSessionConfig's XML readers. readSettingsFromText and readSettingsFromFile fill
 * the public fields: sweeps, micbot, capture, tags, parameters and the axis ranges.
 * readCaptureFilesFromText and readCaptureFilesFromFile build irFiles and return their count, or
 * -1 on failure. getDistanceSteps turns the in-out range, or an explicit value list, into the
 * distances a session steps through. The expectations record which fields fall back to defaults
 * when attributes are absent, which are clamped or wrapped, and which malformed inputs make a
 * reader fail.
 */
#include "dynamic_cabinets/CaptureSessionConfig.h"

#include <gtest/gtest.h>

using FluxaCapture::CaptureSessionConfig;

namespace
{
// Checks that the count getDistanceSteps returns matches what it put in the array, so every caller
// of this helper verifies that contract.
juce::Array<double> distanceSteps (const CaptureSessionConfig& config)
{
    juce::Array<double> steps;
    const int count = config.getDistanceSteps (steps);
    EXPECT_EQ (count, steps.size());
    return steps;
}

// Converting to std::vector lets EXPECT_EQ compare against a braced list and print both sides on
// failure.
std::vector<double> asVector (const juce::Array<double>& values)
{
    return { values.begin(), values.end() };
}
} // namespace

TEST (CaptureSessionConfig, DefaultsAndAnEmptyDocument)
{
    CaptureSessionConfig config;
    // A default-constructed config already yields these nine steps before any document is read.
    EXPECT_EQ (asVector (distanceSteps (config)), (std::vector<double> { 0, 10, 20, 30, 40, 80, 160, 240, 310 }));

    // An empty Session element is accepted. The uuid attribute is parsed into 16 bytes, first 0x00
    // and last 0xff.
    ASSERT_TRUE (config.readSettingsFromText (R"(<Session uuid="00112233-4455-6677-8899-AABBCCDDEEFF"/>)"));
    EXPECT_EQ (config.numSweeps, 1);
    EXPECT_EQ (config.delayBetweenSweeps, 2);
    EXPECT_EQ (config.micbot.preset, 17);
    EXPECT_EQ (config.uuid[0], 0x00);
    EXPECT_EQ (config.uuid[15], 0xff);
    // With no Capture-Files element the file reader returns -1. An empty Capture-Files element
    // gives 0 instead, as the last capture-files test shows.
    EXPECT_EQ (config.readCaptureFilesFromText ("<Session/>"), -1);

    EXPECT_FALSE (config.readSettingsFromText ("not xml"));
    EXPECT_FALSE (config.readSettingsFromText ("<Session><?p?>x</Session>")); // would hang the parser
    // A stack's worth of nesting; and references in values, which the reader decodes itself.
    EXPECT_FALSE (config.readSettingsFromText ("<Session>" + juce::String::repeatedString ("<Micbot>", 100000)));
    // Three hundred nested unknown elements inside Capture-Files also make the file reader fail.
    EXPECT_EQ (config.readCaptureFilesFromText (
                   "<Session><Capture-Files>" + juce::String::repeatedString ("<a>", 300) + "</Capture-Files></Session>"),
               -1);
    // &#56; is the XML character reference for the digit 8, so the attribute reads as "18" and
    // preset becomes 18.
    ASSERT_TRUE (config.readSettingsFromText (R"(<Session><Micbot preset="1&#56;"/></Session>)"));
    EXPECT_EQ (config.micbot.preset, 18);

    // Malformed UTF-8 would send the framework's XML reader past the end of its text.
    const auto file = juce::File::createTempFile (".fluxacapture-session");
    // The bytes are written raw. \xf3 opens a four-byte UTF-8 sequence that is cut short, and \xff
    // is never valid UTF-8. The minus one drops the array's terminating null.
    const char bytes[] = "<S><Tags a=\"\xf3\"/>\xff";
    file.replaceWithData (bytes, sizeof (bytes) - 1);
    EXPECT_FALSE (config.readSettingsFromFile (file));
    file.deleteFile();
    // A default File has no path, and the working directory is a directory rather than a file, so
    // both reads fail.
    EXPECT_FALSE (config.readSettingsFromFile (juce::File()));
    EXPECT_EQ (config.readCaptureFilesFromFile (juce::File::getCurrentWorkingDirectory()), -1);
}

TEST (CaptureSessionConfig, MissingAttributesAndClamps)
{
    struct Case { const char* xml; int CaptureSessionConfig::* field; int expected; };
    // An absent numSweeps gives 2 here, while a document with no Configuration element gave 1
    // above. numSweeps above 8 clamps to 8, even at fourteen digits. repeatRate below 2 rises to
    // 2, and a negative delay becomes 0. Leading space, a plus sign and trailing junk around 7
    // still read as 7.
    const Case cases[] = {
        { "<Configuration/>", &CaptureSessionConfig::numSweeps, 2 },
        { "<Configuration/>", &CaptureSessionConfig::delayBetweenSweeps, 0 },
        { "<Configuration/>", &CaptureSessionConfig::delayAfterInOut, 0 },
        { R"(<Configuration numSweeps="12"/>)", &CaptureSessionConfig::numSweeps, 8 },
        { R"(<Configuration repeatRate="1"/>)", &CaptureSessionConfig::repeatRate, 2 },
        { R"(<Configuration delayAfterInOut="-5"/>)", &CaptureSessionConfig::delayAfterInOut, 0 },
        { R"(<Configuration numSweeps=" +7x"/>)", &CaptureSessionConfig::numSweeps, 7 },
        { R"(<Configuration numSweeps="99999999999999"/>)", &CaptureSessionConfig::numSweeps, 8 },
    };
    for (const auto& c : cases)
    {
        CaptureSessionConfig config;
        // The root is S here but Session elsewhere, and both are accepted. Each row checks one int
        // field through a pointer-to-member.
        ASSERT_TRUE (config.readSettingsFromText (juce::String ("<S>") + c.xml + "</S>"));
        EXPECT_EQ (config.*(c.field), c.expected) << c.xml;
    }

    CaptureSessionConfig config;
    // speedUpDown 0 rises to 1, units 3 becomes 1, radiusSampleCount 1 rises to 2, and
    // DelayedStart type 3 becomes 1. The first element's preset 15 ends as 17. The absent
    // speedLeftRight keeps 20.
    ASSERT_TRUE (config.readSettingsFromText (R"(<S><Micbot speedUpDown="0" preset="15" units="3" radiusSampleCount="1"
        radiusVal="100"/><Micbot preset="16"/><Capture><DelayedStart type="3"/></Capture></S>)"));
    EXPECT_EQ (config.micbot.speedUpDown, 1);
    EXPECT_EQ (config.micbot.speedLeftRight, 20);
    EXPECT_EQ (config.micbot.preset, 17);    // the second Micbot element is ignored
    EXPECT_EQ (config.micbot.units, 1);
    EXPECT_EQ (config.micbot.radiusSampleCount, 2);
    EXPECT_FALSE (config.micbot.fluxaZ);
    EXPECT_EQ (config.capture.delayedStartType, 1);

    // A DelayedStart with no attributes gives type 2 and zero minutes, unlike the out-of-range
    // type above, which became 1.
    ASSERT_TRUE (config.readSettingsFromText (R"(<S><Capture><DelayedStart/></Capture></S>)"));
    EXPECT_EQ (config.capture.delayedStartType, 2);
    EXPECT_EQ (config.capture.delayedStartMins, 0);
}

TEST (CaptureSessionConfig, LateralIntervalFollowsTheRadius)
{
    CaptureSessionConfig config;
    ASSERT_TRUE (config.readSettingsFromText (R"(<S><Micbot radiusVal="100" radiusSampleCount="5">
        <LeftRight interval="3"/><InOut start="5" interval="2.5"/></Micbot></S>)"));
    // With radiusVal 100 and 5 samples, both lateral intervals come out as 25 whatever LeftRight
    // says. InOut keeps the start and interval the document gave.
    EXPECT_EQ (config.leftRight.interval, 25.0);
    EXPECT_EQ (config.upDown.interval, 25.0);
    EXPECT_EQ (config.inOut.start, 5.0);
    EXPECT_EQ (config.inOut.interval, 2.5);
}

TEST (CaptureSessionConfig, TagsByVersionAndListOrder)
{
    // Builds 16 Tags elements, alternately disabled and enabled, with values in the named
    // attribute. It returns each tag as key=value, with a trailing + when enabled, in list order.
    const auto tagsOf = [] (const char* version, const char* valueAttribute)
    {
        juce::String xml = juce::String ("<S version=\"") + version + "\"><Metadata Prefix=\"CAB\">";
        for (int i = 0; i < 16; ++i)
            xml << "<Tags enabled=\"" << (i % 2 ? "yes" : "no") << "\" " << valueAttribute << "=\"v" << i << "\"/>";
        xml << "</Metadata></S>";

        CaptureSessionConfig config;
        EXPECT_TRUE (config.readSettingsFromText (xml));
        EXPECT_EQ (config.prefix, "CAB");
        // tags holds raw pointers, so every string is built before config goes out of scope at the
        // end of the lambda.
        juce::Array<FluxaCapture::CaptureTag*> tags;
        config.getTags (tags);
        juce::StringArray result;
        for (auto* tag : tags)
            result.add (tag->key + "=" + tag->value + (tag->enabled ? "+" : ""));
        return result;
    };

    const auto first = tagsOf ("1", "Str1");
    // Version 1 reads Str1 and version 2 reads value, yielding the same list. Keys follow list
    // position: index 4 is cabinet.model, and index 5 is cabinet.brand, enabled because odd
    // indices say yes.
    EXPECT_EQ (first, tagsOf ("2", "value"));
    EXPECT_EQ (first[4], "cabinet.model=v4");
    EXPECT_EQ (first[5], "cabinet.brand=v5+");
    EXPECT_EQ (first[13], "microphone.preamp=v13+");
    // Under version 3 the sixth entry loses both its value and its enabled mark.
    EXPECT_EQ (tagsOf ("3", "value")[5], "cabinet.brand=");
}

TEST (CaptureSessionConfig, ParametersMergeByPair)
{
    CaptureSessionConfig config;
    ASSERT_TRUE (config.readSettingsFromText (R"(<S><Configuration>
        <Parameter EffectId="70000" ParamId="2" Value="0.5"/><Parameter EffectId="4464" ParamId="2" Value="0.25"/>
        <Parameter EffectId="3" ParamId="1" Value="nan"/></Configuration></S>)"));
    // Effect id 70000 kept in 16 bits is 4464 (70000 - 65536), so it collides with the explicit
    // 4464/2 pair, and the later value 0.25 is the one kept. Three elements thus give two entries.
    ASSERT_EQ (config.parameters.size(), 2);
    EXPECT_EQ (config.parameters[0].effectId, 4464);   // 70000 kept in 16 bits
    EXPECT_EQ (config.parameters[0].value, 0.25f);
    // The nan value reads as 0.
    EXPECT_EQ (config.parameters[1].value, 0.0f);
    // For an existing pair, addParameter returns false when the value is unchanged and true when
    // it differs.
    EXPECT_FALSE (config.addParameter (3, 1, 0.0f));
    EXPECT_TRUE (config.addParameter (3, 1, 1.0f));
}

TEST (CaptureSessionConfig, CaptureFilesAndTheVersionRule)
{
    struct Case { const char* version; double z; };
    // For versions 1.0.7 and up, including 1.1.0 and 2.0.0, z reads as 20, which equals the file's
    // 25 minus the InOut start of 5. Older, two-part and empty versions keep 25.
    const Case cases[] = { { "1.0.7", 20 }, { "2.0.0", 20 }, { "1.1.0", 20 }, { "1.0.6", 25 }, { "1.0", 25 }, { "", 25 } };
    for (const auto& c : cases)
    {
        const auto xml = juce::String ("<S versionApplication=\"") + c.version + R"("><Micbot><InOut start="5"/></Micbot>
            <Capture-Files><IR-File z="25" isCenter="true" radial_radius="300" radial_distance="4" radial_valid="1"
            name="CAB_A004025.ir"/><Other/><IR-File x="inf" y="-nan" radial_radius="200"/></Capture-Files></S>)";
        CaptureSessionConfig config;
        ASSERT_TRUE (config.readSettingsFromText (xml));
        // The same text feeds both readers: the settings supply the Micbot start and the file
        // reader the entries. Other is skipped, so only the two IR-File elements count.
        ASSERT_EQ (config.readCaptureFilesFromText (xml), 2) << c.version;
        const auto& first = *config.irFiles[0];
        EXPECT_EQ (first.z, c.z) << c.version;
        EXPECT_TRUE (first.isCenter && first.radialValid);
        // radial_radius 300 reads as 44 and 200 as -56, each value wrapped into a signed byte
        // (minus 256).
        EXPECT_EQ (first.radialRadius, 44);
        EXPECT_EQ (first.radialDistance, 4);
        EXPECT_EQ (first.name, "CAB_A004025.ir");
        EXPECT_EQ (config.irFiles[1]->radialRadius, -56);
        EXPECT_EQ (config.irFiles[1]->x, 0.0);   // not-finite numbers read as 0
        EXPECT_EQ (config.irFiles[1]->y, 0.0);
    }

    CaptureSessionConfig config;
    // An empty Capture-Files element gives 0 files, distinct from the -1 for a missing one.
    EXPECT_EQ (config.readCaptureFilesFromText ("<S><Capture-Files/></S>"), 0);
}

TEST (CaptureSessionConfig, DistanceSteps)
{
    struct Case { const char* micbot; std::vector<double> expected; };
    // With fluxaZ set, a non-empty fluxaZValues list replaces the stop-bounded range, while a list
    // holding only separators falls back to the plain range. Without it, steps run from start by
    // interval up to and including stop. A start beyond stop gives no steps, a zero or NaN
    // interval gives just start, and a negative interval gives none.
    const Case cases[] = {
        { R"(fluxaZ="1" fluxaZValues="4;1,1 0"><InOut start="3" interval="10")", { 3, 13, 43 } },
        { R"(fluxaZ="1" fluxaZValues=" , ;"><InOut start="0" stop="30" interval="10")", { 0, 10, 20, 30 } },
        { R"(fluxaZ="0"><InOut start="0" stop="30" interval="10")", { 0, 10, 20, 30 } },
        { R"(fluxaZ="0"><InOut start="40" stop="30" interval="10")", {} },
        { R"(fluxaZ="0"><InOut start="7" stop="30" interval="0")", { 7 } },
        { R"(fluxaZ="0"><InOut start="0" stop="30" interval="-1")", {} },
        { R"(fluxaZ="0"><InOut start="0" stop="30" interval="nan")", { 0 } },
    };
    for (const auto& c : cases)
    {
        CaptureSessionConfig config;
        // Each case leaves InOut's attributes open. The appended /> closes InOut, and </Micbot>
        // closes the Micbot element the prefix opened.
        ASSERT_TRUE (config.readSettingsFromText (juce::String ("<S><Micbot ") + c.micbot + "/></Micbot></S>"));
        EXPECT_EQ (asVector (distanceSteps (config)), c.expected) << c.micbot;
    }

    // A range that never grows, or one with a vanishing interval, ends at a bounded count.
    for (const char* inOut : { R"(start="1e17" stop="2e17" interval="1")", R"(start="0" stop="1" interval="1e-300")" })
    {
        CaptureSessionConfig config;
        ASSERT_TRUE (config.readSettingsFromText (juce::String ("<S><Micbot><InOut ") + inOut + "/></Micbot></S>"));
        const auto steps = distanceSteps (config);
        EXPECT_GE (steps.size(), 1) << inOut;
        EXPECT_LE (steps.size(), CaptureSessionConfig::maxDistanceSteps) << inOut;
    }
}
