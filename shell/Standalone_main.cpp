/*
 * Runs the standalone program. It first consults the single-instance guard and, if another
 * instance took or held the start, quits with an exit code. Otherwise it loads the built-in skin,
 * opens the main window and, from the message loop, opens a session named on its command line.
 * Command lines handed over by later instances open sessions the same way, or raise a warning when
 * they are empty. On a system quit request the editor controller is asked to confirm, then reset
 * and disconnected before the program ends.
 */
#include "shell/Standalone_main.h"

#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"
#include "engine/PromptService.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "shell/KXDialogActions.h"
#include "shell/SingleInstanceGuard.h"
#include "shell/Standalone_mainWindow.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"

#include <iostream>

namespace kx
{
namespace
{
// The panel id requested on quit, and the model byte that the connect call treats as disconnect.
constexpr int mainPanel = 0;
constexpr int disconnectModel = 0xFE;
} // namespace

Standalone_main::Standalone_main() : appContext (std::make_unique<AppContext> (true)) {}

Standalone_main::~Standalone_main()
{
    appContext = nullptr;
    mainWindow = nullptr;
}

// The argument is ignored; the framework's parameter string is read instead.
void Standalone_main::initialise (const juce::String&)
{
    // A running instance works in a folder of its own: a relative path is only meaningful here.
    ownCommandLine = withAbsoluteFirstPath (getCommandLineParameters(), juce::File::getCurrentWorkingDirectory());
    instanceGuard = std::make_unique<SingleInstanceGuard>();
    const auto role = instanceGuard->start (ownCommandLine,
                                            [this] (const juce::String& line) { anotherInstanceStarted (line); });
    // Both roles end this process before any window exists. The exit code is 0 when the running
    // instance took the command line and 1 when it did not answer.
    if (role == SingleInstanceGuard::Role::handedOver || role == SingleInstanceGuard::Role::unanswered)
    {
        const bool handedOver = role == SingleInstanceGuard::Role::handedOver;
        if (! handedOver)
            std::cerr << applicationName << " is already running but did not answer: this start was not passed on to it."
                      << std::endl;
        setApplicationReturnValue (handedOver ? 0 : 1);
        quit();
        return;
    }

    // The skin and the default look and feel come first, because createWindow reads its background
    // colour from the default look and feel.
    loadBuiltInSkin (*appContext);
    mainWindow = nullptr;
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
    // The session is opened later, from the message loop, once the window is visible.
    triggerAsyncUpdate();
}

void Standalone_main::loadBuiltInSkin (AppContext& context)
{
    auto& skin = *context.skinManager;
    // The built-in archive is loaded only when no layout is present yet. A failure is only logged
    // in debug builds, and the skin is applied either way.
    if (skin.getLayoutXml() == nullptr)
    {
        const auto problem = loadSkinFromArchiveData (skin, KestrixSkinData::KestrixSkin_zip,
                                                      (size_t) KestrixSkinData::KestrixSkin_zipSize,
                                                      KestrixDialog::skinEngineVersion);
        if (problem.isNotEmpty())
            DBG ("Built-in skin: " << problem);
    }
    context.lookAndFeel->applySkin (&skin);
    juce::LookAndFeel::setDefaultLookAndFeel (context.lookAndFeel.get());
}

Standalone_mainWindow* Standalone_main::createWindow()
{
    auto& properties = *appContext->settings;
    return new Standalone_mainWindow (getApplicationName(),
                                      juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                                          juce::ResizableWindow::backgroundColourId),
                                      properties.getUserSettings(), {}, {});
}

void Standalone_main::shutdown()
{
    mainWindow = nullptr;
    instanceGuard = nullptr;
    // The default look and feel is cleared only when it is still the context's own object, which
    // the destructor frees.
    if (appContext != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == appContext->lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

KXDialogActions* Standalone_main::findDialog() const
{
    // Returns null until the window, its dialog and the command target all exist; callers treat
    // null as nothing to do.
    if (mainWindow == nullptr || mainWindow->getDialog() == nullptr || appContext->commandTarget == nullptr)
        return nullptr;
    return appContext->commandTarget->getDialog();
}

void Standalone_main::handleAsyncUpdate()
{
    const auto commandLine = ownCommandLine.trim();
    if (commandLine.isNotEmpty())
        openFileFromCommandLine (commandLine);
}

void Standalone_main::openFileFromCommandLine (const juce::String& commandLine)
{
    openSessionFromCommandLine (findDialog(), commandLine);
}

void Standalone_main::anotherInstanceStarted (const juce::String& commandLine)
{
    handleAnotherInstance (findDialog(), commandLine);
}

void Standalone_main::systemRequestedQuit()
{
    // Without a controller the program quits at once; a refused discard cancels the quit.
    if (auto* dialog = findDialog())
    {
        if (! closeEditorForQuit (*dialog))
            return;
        mainWindow->removeLookAndFeelButtons();
    }
    quit();
}

juce::String Standalone_main::firstPathOnCommandLine (const juce::String& commandLine)
{
    juce::StringArray tokens;
    tokens.addTokens (commandLine, " \t\r\n", "\"");
    tokens.removeEmptyStrings();
    // Quotes keep a path with spaces together: "/a b/s.kxs" -x gives /a b/s.kxs. Blank input gives
    // an empty string.
    return tokens.isEmpty() ? juce::String() : tokens[0].unquoted();
}

juce::String Standalone_main::withAbsoluteFirstPath (const juce::String& commandLine, const juce::File& folder)
{
    const auto path = firstPathOnCommandLine (commandLine);
    if (path.isEmpty())
        return commandLine;
    // Only the first path survives, made absolute and quoted: s.kxs -x run in /home/u gives
    // "/home/u/s.kxs". An absolute path is kept as it is.
    return folder.getChildFile (path).getFullPathName().quoted();
}

void Standalone_main::openSessionFromCommandLine (KXDialogActions* dialog, const juce::String& commandLine)
{
    const auto path = firstPathOnCommandLine (commandLine);
    if (dialog == nullptr || path.isEmpty())
        return;

    // Whoever was started with the path made it absolute in its own folder; this process's
    // folder may be any other, so a relative path is never looked up here.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    // A relative path is reported as missing. A path that exists but is a folder opens nothing,
    // and so does a refused discard.
    if (file == juce::File() || ! file.exists())
    {
        PromptService::get().showAlert (PromptService::Icon::warning, applicationName,
                                        "The session file does not exist:\n" + path);
        return;
    }
    if (file.existsAsFile() && dialog->confirmDiscardChanges())
        dialog->openSessionFile (file);
}

void Standalone_main::handleAnotherInstance (KXDialogActions* dialog, const juce::String& commandLine)
{
    // An empty hand-over, i.e. a start without a path, only raises the one-instance warning.
    const auto trimmed = commandLine.trim();
    if (trimmed.isNotEmpty())
    {
        openSessionFromCommandLine (dialog, trimmed);
        return;
    }
    PromptService::get().showAlert (PromptService::Icon::warning, applicationName,
                                    juce::String ("Another instance of ") + applicationName
                                        + " was trying to start.\nOnly one instance can execute at a time.");
}

bool Standalone_main::closeEditorForQuit (KXDialogActions& dialog)
{
    // Declining leaves the session and the device link untouched. Otherwise the steps run in this
    // order, and the caller then quits.
    if (! dialog.confirmDiscardChanges())
        return false;
    dialog.requestPanel (mainPanel);
    dialog.resetSession();
    dialog.connectToDevice (disconnectModel);
    dialog.shutdownDeviceLink();
    return true;
}
} // namespace kx

// The standalone program's entry creates this application instead of the framework's.
juce::JUCEApplicationBase* juce_CreateApplication();
// The framework calls this to make its application object and takes ownership of it.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new kx::Standalone_main();
}
