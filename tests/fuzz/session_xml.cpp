// Feeds arbitrary bytes to the session reader as a session file, and to the editor's Open as
// the file the user chose: both must accept or refuse them without harm and alike. A refused
// document leaves the model's session as it was, and the editor's session, file and title too,
// with its "not a valid Session" alert. What was read, saved and opened again, is what it was.
#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/session/SessionModel.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <cstdint>
#include <cstdlib>

namespace
{
/** The real editor on a context of its own, its settings in a home of its own. Its mixing
    thread is stopped: every opened session would otherwise be remixed meanwhile. */
struct Editor
{
    Editor() { dialog.getMixThread().stopThread (5000); }

    juce::ScopedJuceInitialiser_GUI gui;
    kx::test::TempHome home;
    kx::test::ScriptedPrompts prompts;
    kx::AppContext context { false, nullptr };
    kx::KestrixDialog dialog { context };
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Editor editor;
    static const juce::TemporaryFile sessionFile (".kxs");
    static kx::SessionModel session; // its IR processor is built once

    // The framework deletes the file for empty data; an empty file is an input too.
    if (! sessionFile.getFile().replaceWithData (data, size) || ! sessionFile.getFile().create())
        std::abort();
    const auto path = sessionFile.getFile().getFullPathName();

    session.reset (false);
    session.setName ("before");
    const bool read = session.loadFromFile (path);
    if (! read && session.getName() != "before")
        std::abort();

    // Whatever was read must write out again as a valid version-4 document.
    juce::XmlElement written ("any");
    if (! session.writeXml (written) || written.getIntAttribute ("version") != 4)
        std::abort();

    // Saved and opened again, the session holds what it held.
    static const juce::TemporaryFile savedFile (".kxs");
    static kx::SessionModel reopened;
    juce::XmlElement rewritten ("any");
    if (! session.saveToFile (savedFile.getFile().getFullPathName())
        || ! reopened.loadFromFile (savedFile.getFile().getFullPathName())
        || ! reopened.writeXml (rewritten) || ! rewritten.isEquivalentTo (&written, false))
        std::abort();

    editor.prompts.alerts.clear();
    editor.context.sessionModel->setName ("before");
    const auto fileBefore = editor.dialog.getSessionFile();
    const bool opened = editor.dialog.openSession (path);
    if (opened != read)
        std::abort();
    if (! opened
        && (editor.prompts.alerts.size() != 1 || editor.dialog.getSessionFile() != fileBefore
            || editor.context.sessionModel->getName() != "before" || ! editor.context.sessionModel->isModified()))
        std::abort();
    return 0;
}
