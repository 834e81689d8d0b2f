// The standalone program's start as the program makes it, window shown.
#include "KestrixSkinData.h"
#include "engine/context/AppContext.h"
#include "skin/core/SkinManager.h"
#include "tests/shell/support/RunningApplication.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
// The application loads the built-in skin before its window, and the editor inside that window
// wants it too: it must be decoded once, so every drawable and font is there once.
TEST (StandaloneStart, DecodesTheBuiltInSkinOnce)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command provides one)";
    test::tolerateXErrors();

    juce::MemoryInputStream archiveData (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize, false);
    juce::ZipFile archive (archiveData);
    int drawables = 0, fonts = 0;
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry (i)->filename.toLowerCase();
        drawables += name.endsWith (".svg") ? 1 : 0;
        fonts += name.endsWith (".stf") || name.endsWith (".ttf") || name.endsWith (".otf") ? 1 : 0;
    }
    ASSERT_GT (drawables, 0);
    ASSERT_GT (fonts, 0);

    test::RunningApplication running;
    ASSERT_NE (running.app->getMainWindow(), nullptr);
    const auto& skin = *running.app->getAppContext()->skinManager;
    EXPECT_EQ (skin.getDrawableNames().size(), drawables);
    EXPECT_EQ (skin.getFontNames().size(), fonts);
}
} // namespace
} // namespace kx
