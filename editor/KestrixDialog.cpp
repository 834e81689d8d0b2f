#include "editor/KestrixDialog.h"

#include "KestrixSkinData.h"
#include "engine/PromptService.h"
#include "skin/SkinManager.h"

namespace kx
{
KestrixDialog::KestrixDialog (SkinManager* skinStore)
    : skinManager (skinStore)
{
}

bool KestrixDialog::loadApplicationResources()
{
    return loadApplicationResources (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize);
}

bool KestrixDialog::loadApplicationResources (const void* archiveData, size_t archiveSize)
{
    if (skinManager == nullptr)
        return true;

    const auto message = loadSkinFromArchiveData (*skinManager, archiveData, archiveSize, skinEngineVersion);
    if (message.isEmpty())
        return true;

    // The reason stays in the log; the user only needs to know the look is missing.
    DBG ("Built-in skin: " << message);
    PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                    "Unable to load application resources.");
    return false;
}
} // namespace kx
