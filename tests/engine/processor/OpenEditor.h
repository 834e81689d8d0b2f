#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kx::test
{
/** An editor opened and closed the way a host does it: the processor hears of the closing
    before the editor is deleted. */
class OpenEditor
{
public:
    explicit OpenEditor (juce::AudioProcessor& owner)
        : processor (owner), editor (owner.createEditorIfNeeded())
    {
    }

    ~OpenEditor() { close(); }

    void close()
    {
        if (editor == nullptr)
            return;
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::AudioProcessorEditor* get() const noexcept { return editor.get(); }
    juce::AudioProcessorEditor* operator->() const noexcept { return editor.get(); }

private:
    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace kx::test
