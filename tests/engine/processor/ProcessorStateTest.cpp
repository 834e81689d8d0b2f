#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "tests/engine/processor/OpenEditor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using kx::test::TempHome;

juce::MemoryBlock stateOf (Kestrix4AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

kx::SessionModel& sessionOf (Kestrix4AudioProcessor& processor)
{
    return *processor.getDialog()->getAppContext()->sessionModel;
}

// A session that differs from a fresh one in texts, slot and EQ settings and a Voxset source.
void fillSession (kx::SessionModel& session)
{
    session.setName ("Mix \"A\" & <B>");
    session.setDescription ("two\nlines");
    session.setDelayDisplayMM (true);
    session.setLowCut (-1, 80.5);
    session.setSlotLevel (1, -6.25);
    session.setSlotDelay (2, 0.125);
    session.setSlotPhaseInverted (3, true);
    uint8_t ids[32];
    for (int i = 0; i < 32; ++i)
        ids[i] = (uint8_t) (i * 7 + 1);
    session.setSlotVoxsetSource (0, ids, "Mic 1");
    session.setSlotPosition (0, 0.25, 0.75, 0.5);
}

void configure (Kestrix4AudioProcessor& processor)
{
    processor.setParameterByName ("Cabinet Enable", 0.0f);
    processor.setParameterByName ("Volume Level", 0.37f);
    processor.setEditorPosition ({ 12, 34, 1000, 601 });
    fillSession (sessionOf (processor));
}
} // namespace

// Hosts compare states byte for byte to see whether anything changed: the same session must
// always give the same bytes, and restoring a state must give that state back.
TEST (ProcessorState, SameSessionGivesByteIdenticalStateAndRoundTrips)
{
    TempHome home;
    Kestrix4AudioProcessor first, second;
    configure (first);
    configure (second);

    const auto state = stateOf (first);
    EXPECT_EQ (stateOf (first), state);
    EXPECT_EQ (stateOf (second), state);

    Kestrix4AudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (stateOf (restored), state);
    EXPECT_FLOAT_EQ (restored.getParameterByName ("Cabinet Enable"), 0.0f);
    EXPECT_FLOAT_EQ (restored.getParameterByName ("Volume Level"), 0.37f);
    EXPECT_EQ (restored.getEditorPosition(), juce::Rectangle<int> (12, 34, 1000, 601));
    EXPECT_EQ (sessionOf (restored).getName(), "Mix \"A\" & <B>");
    EXPECT_DOUBLE_EQ (sessionOf (restored).getSlotLevel (1), -6.25);
}

TEST (ProcessorState, PluginStateIsTheSessionDocumentAfterPositionAndParameters)
{
    TempHome home;
    Kestrix4AudioProcessor processor;
    const auto xml = xmlOf (stateOf (processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "kestrix-session");

    juce::StringArray names;
    for (int i = 0; i < 5; ++i)
        names.add (xml->getAttributeName (i));
    EXPECT_EQ (names.joinIntoString (","), "editor-position,Cabinet_Enable,Volume_Level,version,name");
    EXPECT_EQ (xml->getStringAttribute ("editor-position"), "0 0 1536 923");
    EXPECT_EQ (xml->getStringAttribute ("Cabinet_Enable"), "1");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("Volume_Level"), 0.5);
    EXPECT_EQ (xml->getIntAttribute ("version"), 4);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "GLOBAL_EQ");
    EXPECT_EQ (xml->getNumChildElements(), 6);
}

// What a state leaves out takes its default; a block that is not a state changes nothing.
TEST (ProcessorState, RestoresDefaultsForMissingValuesAndIgnoresGarbage)
{
    TempHome home;
    struct Case { const char* attributes; bool enabled; float volume; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { "editor-position=\"10 20 0 0\"", true, 0.5f, { 10, 20, 1536, 923 } },
        { "", true, 0.5f, { 0, 0, 1536, 923 } },
        { "editor-position=\"5 6 700 420\" Cabinet_Enable=\"0\" Volume_Level=\"0.8\"", false, 0.8f, { 5, 6, 700, 420 } },
        { "Volume_Level=\"7\"", true, 1.0f, { 0, 0, 1536, 923 } },
        { "Volume_Level=\"nan\"", true, 0.5f, { 0, 0, 1536, 923 } },
        // Digit runs beyond any screen stop at a bound where no edge arithmetic overflows.
        { "editor-position=\"-99999999999 7 88888888888888888888 600\"", true, 0.5f, { -100000, 7, 100000, 600 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        Kestrix4AudioProcessor processor;
        configure (processor);
        const auto xml = juce::parseXML (juce::String ("<kestrix-session version=\"4\" name=\"restored\" ") + c.attributes + "/>");
        ASSERT_NE (xml, nullptr);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (processor.getParameterByName ("Cabinet Enable"), c.enabled ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (processor.getParameterByName ("Volume Level"), c.volume);
        EXPECT_EQ (processor.getEditorPosition(), c.bounds);
        EXPECT_EQ (sessionOf (processor).getName(), "restored");
    }

    Kestrix4AudioProcessor processor;
    configure (processor);
    const auto before = stateOf (processor);
    const juce::String garbage ("<kestrix-session version=\"4\"/>");
    processor.setStateInformation (garbage.toRawUTF8(), (int) garbage.getNumBytesAsUTF8());
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (processor), before);

    // A project file can carry any state: text the framework's parser would never finish
    // with is refused like any other damaged state.
    juce::MemoryBlock endless;
    {
        juce::MemoryOutputStream out (endless, false);
        const juce::String text ("<kestrix-session version=\"4\" name=\"x\"><?p?>x</kestrix-session>");
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    processor.setStateInformation (endless.getData(), (int) endless.getSize());
    EXPECT_EQ (stateOf (processor), before);
}

// The standalone program keeps only the editor's position in the state; its volume lives in
// the settings.
TEST (ProcessorState, StandaloneStateHoldsOnlyTheEditorPosition)
{
    TempHome home;
    const auto previous = juce::JUCEApplicationBase::createInstance;
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    {
        Kestrix4AudioProcessor processor;
        ASSERT_TRUE (processor.getDialog()->isStandalone);
        auto& settings = *processor.getDialog()->getAppContext()->settings;
        processor.setParameterByName ("Volume Level", 0.75f);
        processor.setEditorPosition ({ 1, 2, 800, 481 });

        const auto state = stateOf (processor);
        const auto xml = xmlOf (state);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumAttributes(), 1);
        EXPECT_EQ (xml->getStringAttribute ("editor-position"), "1 2 800 481");
        EXPECT_EQ (xml->getNumChildElements(), 0);
        EXPECT_DOUBLE_EQ (settings.MASTER_LEVEL, 0.75);

        settings.MASTER_LEVEL = 0.25;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_FLOAT_EQ (processor.getParameterByName ("Volume Level"), 0.25f);
    }
    juce::JUCEApplicationBase::createInstance = previous;
}

// A host may restore a state from a worker thread while the editor is open and the user
// resizes it: nothing may race, and only the message thread moves the editor.
TEST (ProcessorStateThreads, SetFromAnotherThreadWhileTheEditorIsOpen)
{
    TempHome home;
    Kestrix4AudioProcessor source;
    configure (source);
    const auto state = stateOf (source);

    Kestrix4AudioProcessor processor;
    kx::test::OpenEditor editor (processor);
    ASSERT_NE (editor.get(), nullptr);
    editor->setSize (768, 462);

    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 40; ++i)
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock copy;
            processor.getStateInformation (copy);
        }
        done = true;
    });
    for (int width = 400; ! done; width = width == 400 ? 600 : 400)
    {
        editor->setSize (width, width * 923 / 1536);
        kx::test::pumpMessages (2);
    }
    host.join();

    EXPECT_EQ (sessionOf (processor).getName(), sessionOf (source).getName());
    EXPECT_FLOAT_EQ (processor.getParameterByName ("Volume Level"), 0.37f);
    EXPECT_NE (editor->getWidth(), 1000); // another thread never resizes the editor
    editor.close();

    // On the message thread the open editor follows the restored bounds.
    kx::test::OpenEditor reopened (processor);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (12, 34, 1000, 601));
    EXPECT_EQ (processor.getEditorPosition(), juce::Rectangle<int> (12, 34, 1000, 601));
}
