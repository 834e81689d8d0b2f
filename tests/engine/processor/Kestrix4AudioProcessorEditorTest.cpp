/*
 * Tests the processor's editor: the static choice of opening size, which shrinks the stored size
 * only for a plug-in on a display area too small for it, and the live editor's handling of the
 * processor's dialog, its scale transform, the bounds it stores back and its resize limits.
 * OpenEditor frames each open so the processor hears of the closing before the editor is deleted.
 */
#include "engine/processor/Kestrix4AudioProcessorEditor.h"

#include "editor/dialog/KestrixDialog.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "tests/engine/processor/OpenEditor.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using Editor = Kestrix4AudioProcessorEditor;
using kx::test::TempHome;

TEST (Kestrix4AudioProcessorEditor, OpensSmallerOnlyForAPluginOnACrowdedDisplay)
{
    using Area = std::optional<juce::Rectangle<int>>;
    // stored is the saved width and height; area is the display's usable rectangle, or nothing
    // when there is no display.
    struct Case { juce::Point<int> stored; bool standalone; Area area; juce::Point<int> expected; };
    // Both shrunk cases give 1229x738, which is 0.8 of 1536x923 rounded (1228.8 and 738.4), even
    // for a stored 1000x800, so the result is not the stored size scaled.
    const Case cases[] = {
        { { 1536, 923 }, false, juce::Rectangle<int> (0, 0, 1280, 720), { 1229, 738 } },
        { { 1536, 923 }, false, juce::Rectangle<int> (0, 0, 2560, 1400), { 1536, 923 } },
        { { 1000, 800 }, false, juce::Rectangle<int> (0, 0, 2560, 900), { 1229, 738 } }, // height alone
        { { 1536, 923 }, true, juce::Rectangle<int> (0, 0, 1280, 720), { 1536, 923 } },
        { { 1536, 923 }, false, std::nullopt, { 1536, 923 } }, // no display at all
    };
    for (const auto& c : cases)
        EXPECT_EQ (Editor::chooseOpeningSize (c.stored, c.standalone, c.area), c.expected)
            << c.stored.toString() << (c.standalone ? " standalone" : " plug-in");
}

// The editor shows the processor's dialog scaled to its width, stores its bounds in the
// processor, and hands the dialog back when closed; reopening keeps the last size.
TEST (Kestrix4AudioProcessorEditor, ScalesTheDialogAndRemembersItsSize)
{
    TempHome home;
    Kestrix4AudioProcessor processor;
    auto* dialog = processor.getDialog();
    // A width of 1000 stored before opening sets the editor's first width.
    processor.setEditorPosition ({ 0, 0, 1000, 601 });
    {
        kx::test::OpenEditor editor (processor);
        ASSERT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
        EXPECT_EQ (dialog->getParentComponent(), editor.get());
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (editor->getWidth(), 1000);
        EXPECT_TRUE (editor->isResizable());

        // 768 is half of 1536, so the dialog's transform scales both axes by 0.5, and the new
        // bounds are written back to the processor.
        editor->setBounds (3, 4, 768, 462);
        EXPECT_FLOAT_EQ (dialog->getTransform().mat00, 0.5f);
        EXPECT_FLOAT_EQ (dialog->getTransform().mat11, 0.5f);
        EXPECT_EQ (processor.getEditorPosition(), juce::Rectangle<int> (3, 4, 768, 462));

        auto* constrainer = editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // The aspect ratio is locked to 1536:923, and the 153x92 minimum is one tenth of that
        // size, truncated (153.6 and 92.3).
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1536.0 / 923.0, 1.0e-9);
        EXPECT_EQ (constrainer->getMinimumWidth(), 153);
        EXPECT_EQ (constrainer->getMinimumHeight(), 92);
    }
    // Once the scoped editor closes, the dialog has no parent and the processor hands back the
    // same dialog pointer.
    EXPECT_EQ (dialog->getParentComponent(), nullptr);
    EXPECT_EQ (processor.getDialog(), dialog);

    // Reopening takes the size last set on the editor, not the 1000-wide position stored before it
    // opened.
    kx::test::OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getWidth(), 768);
    EXPECT_EQ (reopened->getHeight(), 462);
}
} // namespace
