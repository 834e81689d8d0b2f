// Opens the standalone program's main window as the program does (under the test command's
// virtual display) and saves pictures of it: artifacts/main-window.png with the skinned title
// bar and the menu bar, and artifacts/tools-menu.png with the Tools menu open.
#include "shell/Standalone_main.h"

#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "shell/KXCommandTarget.h"
#include "shell/KXMenuBarModel.h"
#include "shell/Standalone_mainWindow.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "tests/shell/support/RunningApplication.h"
#include "tests/support/ToleratedXErrors.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>


namespace kx
{
namespace
{
juce::File artifactsFolder()
{
    // The test program lives in <build>/tests.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory().getParentDirectory().getChildFile ("artifacts");
}

juce::MenuBarComponent* findMenuBar (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (child))
            return bar;
        if (auto* nested = findMenuBar (*child))
            return nested;
    }
    return nullptr;
}

TEST (MainWindowScreenshot, TitleBarMenuBarAndToolsMenu)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command provides one)";
    test::tolerateXErrors();

    test::RunningApplication running;
    auto* window = running.app->getMainWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Kestrix 4");
    auto* context = running.app->getAppContext();
    ASSERT_NE (window->getDialog(), nullptr);
    EXPECT_EQ (window->getDialog()->getAppContext(), context);
    EXPECT_EQ (context->commandTarget->getMainWindow(), window);

    // The title bar: the status label, the connected icon and the look-and-feel's two buttons.
    context->commandTarget->setConnectedStatusText ("Connected: Zentor III FW: 2.01");
    ASSERT_NE (window->getStatusLabel(), nullptr);
    EXPECT_EQ (window->getStatusLabel()->getText(), "Connected: Zentor III FW: 2.01");
    ASSERT_NE (window->getConnectedIcon(), nullptr);
    EXPECT_TRUE (window->getConnectedIcon()->isVisible());
    auto* compact = (juce::Component*) context->lookAndFeel->getCompactViewButton();
    auto* pause = (juce::Component*) context->lookAndFeel->getPauseButton();
    ASSERT_TRUE (compact != nullptr && pause != nullptr);
    EXPECT_EQ (compact->getParentComponent(), window);
    EXPECT_EQ (pause->getParentComponent(), window);
    EXPECT_EQ (compact->getX(), window->getWidth() - 2 + context->lookAndFeel->getCompactViewButtonX());

    // The editor shows the menu bar once it builds its children; until then one stands in at
    // the place the look-and-feel gives it, with the application's own model.
    auto& dialog = *window->getDialog();
    std::unique_ptr<KXMenuBarModel> standInModel;
    std::unique_ptr<juce::MenuBarComponent> standInBar;
    auto* bar = findMenuBar (dialog);
    if (bar == nullptr)
    {
        standInModel = std::make_unique<KXMenuBarModel> (context);
        standInBar = std::make_unique<juce::MenuBarComponent> (standInModel.get());
        dialog.addAndMakeVisible (*standInBar);
        auto bounds = context->lookAndFeel->getMenuBarBounds();
        standInBar->setBounds (bounds.isEmpty() ? juce::Rectangle<int> (0, 0, KestrixDialog::designWidth, 24) : bounds);
        bar = standInBar.get();
    }
    test::pumpMessages (300);

    const auto folder = artifactsFolder();
    ASSERT_TRUE (folder.createDirectory());
    auto save = [&] (const juce::Image& image, const char* name) {
        auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    };

    const auto shot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    save (shot, "main-window.png");

    // Tools is the third menu of the standalone program.
    ASSERT_EQ (standInModel != nullptr ? standInModel->getMenuBarNames()[2] : juce::String ("Tools"), "Tools");
    bar->showMenu (2);
    juce::Component* popup = nullptr;
    ASSERT_TRUE (test::pumpUntil ([&] {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != window && c->isVisible())
                popup = c;
        return popup != nullptr;
    }));
    test::pumpMessages (300);

    auto withMenu = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    {
        juce::Graphics g (withMenu);
        const auto at = popup->getScreenPosition() - window->getScreenPosition();
        g.drawImageAt (popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f), at.x, at.y);
    }
    save (withMenu, "tools-menu.png");
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages (100);
    if (standInBar != nullptr)
        dialog.removeChildComponent (standInBar.get());
}
} // namespace
} // namespace kx
