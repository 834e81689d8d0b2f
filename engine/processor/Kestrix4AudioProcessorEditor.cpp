#include "engine/processor/Kestrix4AudioProcessorEditor.h"

#include "editor/dialog/KestrixDialog.h"
#include "engine/processor/Kestrix4AudioProcessor.h"

namespace
{
    using kx::KestrixDialog;
    constexpr double designAspectRatio = (double) KestrixDialog::designWidth / (double) KestrixDialog::designHeight;
    constexpr double displayShareLimit = 0.8;
} // namespace

Kestrix4AudioProcessorEditor::Kestrix4AudioProcessorEditor (Kestrix4AudioProcessor& owner)
    : AudioProcessorEditor (owner),
      kestrixProcessor (owner)
{
    setResizable (true, true);
    if (auto* constrainer = getConstrainer())
    {
        constrainer->setFixedAspectRatio (designAspectRatio);
        constrainer->setSizeLimits (minimumWidth, minimumHeight,
                                    juce::jmax (minimumWidth, constrainer->getMaximumWidth()),
                                    juce::jmax (minimumHeight, constrainer->getMaximumHeight()));
    }

    auto* dialog = kestrixProcessor.getDialog();
    if (dialog != nullptr)
    {
        dialog->setVisible (true);
        addAndMakeVisible (dialog);
    }

    const auto stored = kestrixProcessor.getEditorPosition();
    const bool standalone = dialog != nullptr && dialog->isStandalone;
    const auto size = chooseOpeningSize ({ stored.getWidth(), stored.getHeight() }, standalone, findDisplayUserArea());
    setSize (size.x, size.y);
}

Kestrix4AudioProcessorEditor::~Kestrix4AudioProcessorEditor()
{
    // The dialog belongs to the processor and waits there for the next editor.
    if (auto* dialog = kestrixProcessor.getDialog())
        removeChildComponent (dialog);
}

void Kestrix4AudioProcessorEditor::resized()
{
    if (auto* dialog = kestrixProcessor.getDialog())
    {
        // An editor of no width shows nothing; a zero scale would leave the dialog no inverse.
        const float scale = (float) getWidth() / (float) KestrixDialog::designWidth;
        if (scale > 0.0f)
            dialog->setTransform (juce::AffineTransform::scale (scale));
    }
    kestrixProcessor.setEditorPosition (getBounds());
}

juce::Point<int> Kestrix4AudioProcessorEditor::chooseOpeningSize (juce::Point<int> storedSize, bool isStandalone,
                                                                  std::optional<juce::Rectangle<int>> displayUserArea)
{
    if (isStandalone || ! displayUserArea.has_value())
        return storedSize;

    if (storedSize.x > displayShareLimit * displayUserArea->getWidth()
        || storedSize.y > displayShareLimit * displayUserArea->getHeight())
        return { reducedWidth, reducedHeight };
    return storedSize;
}

// The display that holds the editor, or the main one while the editor is not on screen yet;
// none at all on a machine without a display.
std::optional<juce::Rectangle<int>> Kestrix4AudioProcessorEditor::findDisplayUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = isShowing() ? displays.getDisplayForRect (getScreenBounds())
                                                         : displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    return display->userArea;
}
