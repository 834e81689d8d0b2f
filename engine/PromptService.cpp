/*
 * Sends every prompt through one replaceable service: get returns the service a test installed
 * with set, or else a JucePromptService made on the first call. JucePromptService maps the
 * service's Icon values onto JUCE icon types and hands each request to a JUCE alert window, file
 * chooser or pop-up menu. confirmReplacing is static but asks through get, so a scripted service
 * answers it too.
 */
#include "engine/PromptService.h"

namespace kx
{
namespace
{
    // Not owned: set stores the pointer as given, so whoever installs a service keeps it alive
    // until set (nullptr) is called.
    PromptService* installedService = nullptr;

    juce::MessageBoxIconType toJuceIcon (PromptService::Icon icon)
    {
        switch (icon)
        {
            case PromptService::Icon::info:     return juce::MessageBoxIconType::InfoIcon;
            case PromptService::Icon::warning:  return juce::MessageBoxIconType::WarningIcon;
            case PromptService::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
            case PromptService::Icon::none:     return juce::MessageBoxIconType::NoIcon;
        }
        // Reached only by a value outside the four enumerators, such as one cast from an integer.
        return juce::MessageBoxIconType::NoIcon;
    }
} // namespace

PromptService& PromptService::get()
{
    static JucePromptService juceWindows;
    return installedService != nullptr ? *installedService : juceWindows;
}

void PromptService::set (PromptService* service)
{
    installedService = service;
}

bool PromptService::confirmReplacing (const juce::Array<juce::File>& files)
{
    // Only existing files are asked about. Any answer other than index 0 ("Yes") stops the loop,
    // and a dismissed window's -1 counts as a refusal.
    for (const auto& file : files)
        if (file.exists()
            && get().askQuestion (Icon::question, "Kestrix 4",
                                  "The file " + file.getFileName() + " already exists.\nDo you want to replace it?",
                                  { "Yes", "No" })
                   != 0)
            return false;
    return true;
}

void JucePromptService::showAlert (Icon icon, const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (toJuceIcon (icon), title, message);
}

int JucePromptService::askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                    const juce::StringArray& buttons)
{
    juce::AlertWindow window (title, message, toJuceIcon (icon));
    // Button ids start at 1, which leaves 0 free for a window closed without a button. For
    // example, the second button gets id 2 and maps back to index 1 below, while 0 becomes -1.
    for (int i = 0; i < buttons.size(); ++i)
        window.addButton (buttons[i], i + 1);
    const int result = window.runModalLoop();
    return result > 0 ? result - 1 : -1;
}

juce::Array<juce::File> JucePromptService::chooseFiles (const FileRequest& request)
{
    juce::FileChooser chooser (request.title, request.initial, request.filters);
    using Kind = FileRequest::Kind;
    bool chosen = false;
    switch (request.kind)
    {
        case Kind::openFile:     chosen = chooser.browseForFileToOpen(); break;
        case Kind::openFiles:    chosen = chooser.browseForMultipleFilesToOpen(); break;
        case Kind::saveFile:     chosen = chooser.browseForFileToSave (request.askBeforeReplacing); break;
        case Kind::chooseFolder: chosen = chooser.browseForDirectory(); break;
    }
    // A cancelled chooser gives an empty array, whatever getResults would hold.
    return chosen ? chooser.getResults() : juce::Array<juce::File>();
}

int JucePromptService::showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    return menu.showMenu (options);
}
} // namespace kx
