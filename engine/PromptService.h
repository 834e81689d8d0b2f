#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** Everything that asks the user something or tells them something in a window of its own:
    alerts, questions, file choosers and pop-up menus. All of it goes through the current
    service, so that tests can script the answers and no test ever opens a real window.
    Message thread only.
*/
class PromptService
{
public:
    enum class Icon { info, warning, question, none };

    struct FileRequest
    {
        enum class Kind { openFile, openFiles, saveFile, chooseFolder };
        Kind kind = Kind::openFile;
        juce::String title;
        juce::File initial;
        juce::String filters; // e.g. "*.kxs;*.xml"
        /** A save chooser asks before an existing file is chosen. Callers that write more files
            than the one chosen turn this off and ask about them all in one style themselves. */
        bool askBeforeReplacing = true;
    };

    virtual ~PromptService() = default;

    /** Shows a message and returns at once (an asynchronous alert with an OK button). */
    virtual void showAlert (Icon icon, const juce::String& title, const juce::String& message) = 0;

    /** Asks a question and waits for the answer: the index of the pressed button in
        `buttons`, or -1 when the window was dismissed. */
    virtual int askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                             const juce::StringArray& buttons) = 0;

    /** Shows a file chooser and waits: the chosen files, empty when cancelled. */
    virtual juce::Array<juce::File> chooseFiles (const FileRequest& request) = 0;

    /** Shows a pop-up menu and waits: the chosen item id, 0 when dismissed. */
    virtual int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    /** Asks before each of the files that exists is replaced, all in the same words; true when
        none exists or the user agreed to each. Nothing more is asked after the first No. */
    static bool confirmReplacing (const juce::Array<juce::File>& files);

    /** The service in use; the JUCE windows unless a test installed another. */
    static PromptService& get();

    /** Installs a service (not owned); nullptr restores the JUCE windows. */
    static void set (PromptService* service);
};

/** The real prompts, in JUCE's own windows. */
class JucePromptService final : public PromptService
{
public:
    void showAlert (Icon, const juce::String&, const juce::String&) override;
    int askQuestion (Icon, const juce::String&, const juce::String&, const juce::StringArray&) override;
    juce::Array<juce::File> chooseFiles (const FileRequest&) override;
    int showMenu (juce::PopupMenu&, const juce::PopupMenu::Options&) override;
};
} // namespace kx
