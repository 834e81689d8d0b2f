// Loads the built VST3 bundle the way a host does (through the framework's VST3 hosting) and
// checks what a host relies on: the parameters, processing at the usual rates and block
// sizes, the state, and the editor.
#include "tests/support/MessagePump.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <thread>

namespace
{
using kx::test::pumpMessages;
using kx::test::pumpUntil;
using kx::test::tolerateXErrors;

class VST3Host : public testing::Test
{
protected:
    void SetUp() override
    {
        tolerateXErrors();
        const juce::File bundle (KX_VST3_BUNDLE);
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        description = *found[0];
        EXPECT_EQ (description.name, "Kestrix 4");
        EXPECT_EQ (description.manufacturerName, "Brelvin Audio");
        EXPECT_FALSE (description.isInstrument);
        instance = createInstance();
        ASSERT_NE (instance, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double rate = 48000.0, int block = 512)
    {
        juce::String error;
        juce::AudioPluginFormatManager manager;
        manager.addFormat (new juce::VST3PluginFormat());
        auto created = manager.createPluginInstance (description, rate, block, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return created;
    }

    juce::AudioProcessorParameter* parameterNamed (const juce::String& name) const
    {
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (64) == name)
                return parameter;
        return nullptr;
    }

    juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }

    kx::test::TempHome home;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_F (VST3Host, ShowsBothParametersWithNamesDefaultsAndText)
{
    auto* enable = parameterNamed ("Cabinet Enable");
    auto* volume = parameterNamed ("Volume Level");
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (volume, nullptr);
    EXPECT_LT (instance->getParameters().indexOf (enable), instance->getParameters().indexOf (volume));

    EXPECT_FLOAT_EQ (enable->getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (enable->getValue(), 1.0f);
    EXPECT_EQ (enable->getText (1.0f, 64), "On");
    EXPECT_EQ (enable->getText (0.0f, 64), "Off");
    EXPECT_FLOAT_EQ (volume->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (volume->getValue(), 0.5f);
    EXPECT_EQ (volume->getText (0.5f, 64), "0.50");
    EXPECT_EQ (volume->getText (0.0f, 64), "0.00");
    EXPECT_EQ (volume->getText (1.0f, 64), "1.00");
    EXPECT_NEAR (volume->getValueForText ("0.25"), 0.25f, 1.0e-6f);

    // A value the host sets is what the plug-in reports back.
    volume->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (volume->getValue(), 0.75f);
}

// Every rate a host uses with every usual block size, full and partial blocks: the output is
// always finite. (A block longer than the announced maximum breaks the VST3 contract and
// overflows the framework's plug-in client before the processor sees it; the processor's own
// tests cover such blocks.)
TEST_F (VST3Host, ProcessesEveryRateAndBlockSizeWithFiniteOutput)
{
    juce::Random random (3);
    juce::MidiBuffer midi;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 64, 128, 192, 256, 512, 1024 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, block " << block);
            instance->releaseResources();
            instance->setRateAndBufferSizeDetails (rate, block);
            instance->prepareToPlay (rate, block);
            for (const int length : { block, block / 2, 13, block })
            {
                juce::AudioBuffer<float> buffer (2, length);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < length; ++i)
                        buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
                instance->processBlock (buffer, midi);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < length; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "length " << length;
            }
        }
    instance->releaseResources();
}

// Hosts compare states to find unsaved changes and restore them into new instances.
TEST_F (VST3Host, StateIsByteIdenticalAndRestoresIntoANewInstance)
{
    parameterNamed ("Volume Level")->setValueNotifyingHost (0.3f);
    parameterNamed ("Cabinet Enable")->setValueNotifyingHost (0.0f);
    pumpMessages (50);

    const auto state = stateOf (*instance);
    EXPECT_GT (state.getSize(), 0u);
    EXPECT_EQ (stateOf (*instance), state);

    auto other = createInstance();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (50);
    EXPECT_EQ (stateOf (*other), state);
    float volume = -1.0f, enable = -1.0f;
    for (auto* parameter : other->getParameters())
    {
        if (parameter->getName (64) == "Volume Level")
            volume = parameter->getValue();
        if (parameter->getName (64) == "Cabinet Enable")
            enable = parameter->getValue();
    }
    EXPECT_NEAR (volume, 0.3f, 1.0e-6f);
    EXPECT_EQ (enable, 0.0f);
}

// The editor opens in a window and closes; a state restored from a worker thread while it is
// open neither crashes nor blocks.
TEST_F (VST3Host, EditorOpensAndClosesWhileAWorkerRestoresTheState)
{
    parameterNamed ("Volume Level")->setValueNotifyingHost (0.6f);
    const auto state = stateOf (*instance);

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (200);
        // The design's aspect ratio, reduced to fit the test display (1280 x 800).
        EXPECT_EQ (editor->getWidth(), 1229);
        EXPECT_EQ (editor->getHeight(), 738);

        std::atomic<bool> done { false };
        std::thread worker ([&] {
            instance->setStateInformation (state.getData(), (int) state.getSize());
            done = true;
        });
        EXPECT_TRUE (pumpUntil ([&] { return done.load(); }, 10000));
        worker.join();
        pumpMessages (100);

        editor->setVisible (false);
        editor->removeFromDesktop();
        editor.reset();
        pumpMessages (100);
    }
    EXPECT_EQ (stateOf (*instance), state);
}
} // namespace
