#pragma once

// A real application context with the built-in skin and scripted prompts, for the batch tools'
// dialogs: their controls found by widget name, pressed as the user would, and pictured.

#include "KestrixSkinData.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/tools/ToolTestFiles.h"

#include <gtest/gtest.h>

namespace kx::test
{
struct ToolDialogFixture
{
    ToolFolders folders;
    ScriptedPrompts prompts;
    AppContext context { false };

    ToolDialogFixture()
    {
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
    }

    template <typename Control = juce::Component>
    static Control* find (juce::Component& dialog, const juce::String& name)
    {
        auto* control = dynamic_cast<Control*> (dialog.findChildWithID (name));
        EXPECT_NE (control, nullptr) << name.toStdString();
        return control;
    }

    /** Sends a control event as the control would, and delivers it at once. */
    static void post (juce::Component& dialog, const juce::String& name, int code)
    {
        if (auto* param = dynamic_cast<BVSEffectParam*> (dialog.findChildWithID (name)))
            param->postControlEvent (code, true, 0);
        else
            ADD_FAILURE() << "no control " << name.toStdString();
    }

    static void press (juce::Component& dialog, const juce::String& name) { post (dialog, name, ControlEvent::buttonPressed); }

    /** Chooses a folder (or file) in the next chooser by pressing the button. */
    void choose (juce::Component& dialog, const juce::String& button, const juce::File& answer)
    {
        prompts.fileAnswers.push_back ({ answer });
        press (dialog, button);
    }

    static juce::String text (juce::Component& dialog, const juce::String& name)
    {
        if (auto* label = dynamic_cast<juce::Label*> (dialog.findChildWithID (name)))
            return label->getText();
        if (auto* editor = dynamic_cast<juce::TextEditor*> (dialog.findChildWithID (name)))
            return editor->getText();
        if (auto* button = dynamic_cast<BVSPaintedButton*> (dialog.findChildWithID (name)))
            return button->getLabelText();
        ADD_FAILURE() << "no text control " << name.toStdString();
        return {};
    }

    /** Paints the dialog into an image saved under the build's artifacts folder. */
    static juce::Image saveShot (juce::Component& dialog, const juce::String& fileName)
    {
        auto image = dialog.createComponentSnapshot (dialog.getLocalBounds());
        const auto folder = juce::File (KX_ARTIFACTS_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
        return image;
    }
};
} // namespace kx::test
