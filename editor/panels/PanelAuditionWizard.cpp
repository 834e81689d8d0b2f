// The audition set-up wizard of PanelAudition: which cab blocks the current preset holds,
// what the user is told about them, and the parameter writes of "DO IT!".
#include "editor/panels/PanelAudition.h"

#include "skin/buttons/RectTextButton.h"

namespace kx
{
namespace
{
// Black marks a block the preset holds, grey one it lacks, green the steps the set-up takes, and
// red a required block that is missing.
const juce::Colour black (0xff000000), grey (0xffcecece), green (0xff00705a), red (0xffff0000);

/** The instruction texts of one model family. */
struct BlockTexts
{
    // Name of the block that "DO IT!" sets up, shown as the first entry on both pages.
    const char* firstName;
    // Name of the block the set-up bypasses; empty for the single-block families, so their
    // second-block editor gets only the bypass line.
    const char* secondName;
    // The software page's instruction, shown in green only when the first block is present.
    const char* bypass;
    // Three bulleted steps listed under the first block's name on the hardware page when that
    // block is present.
    const char* steps[3];
};

const BlockTexts gen3Texts { "Cab Block 1", "Cab Block 2", "\nSet Bypass Mode to THRU and BYPASS the block.",
                             { " Set to Channel A, in \"Legacy\" Mode, and not bypassed.\n",
                               " Un-mute Cab Slot 1 and Mute Cab Slots 2, 3, and 4.\n",
                               " Set Cab Slot 1 to Scratchpad 1." } };
// Used for model 20; its second name is empty.
const BlockTexts pell4Texts { "IR Player Block", "", "\nSet Bypass Mode to THRU and BYPASS the block.",
                              { " Set to Channel A and not bypassed.\n", " Un-mute Slot 1 and Mute Slot 2.\n",
                                " Set Cab Slot 1 to IR 256." } };
// Used for model 21; like model 20 it has no second block name.
const BlockTexts ostra4Texts { "Amp+Cab Block", "", "\nBYPASS the Cab Section.",
                               { " Set to Channel A and not bypassed.\n", " Un-mute Slot 1 and Mute Slot 2.\n",
                                 " Set Cab Slot 1 to IR 256." } };

// Model 20 and 21 pick their own texts; every other value, noDevice included, falls back to the
// gen3 texts.
const BlockTexts& textsFor (juce::uint8 model)
{
    return model == 20 ? pell4Texts : model == 21 ? ostra4Texts : gen3Texts;
}

// One parameter write of applySetup: parameter id and value, sent to the block applySetup picks.
struct Write
{
    int parameter;
    float value;
};
} // namespace

// Maps a WizardText index to its skin editor; null when the skin lacks that editor, and insert
// then only records the text.
juce::TextEditor* PanelAudition::wizardEditor (int which) const
{
    if (which == softwareText)
        return software.get<juce::TextEditor> ("editBlockNames");
    return hardware.get<juce::TextEditor> (which == hardwareFirstBlock ? "editBlockNames1" : "editBlockNames2");
}

// Joins the recorded pieces, so the text can be read even when no editor exists.
juce::String PanelAudition::getWizardPlainText (int which) const
{
    juce::String text;
    for (const auto& piece : wizardPieces[(size_t) which])
        text << piece.text;
    return text;
}

void PanelAudition::insert (int which, const juce::String& text, juce::Colour colour, const juce::Font* font)
{
    // Recorded first and without condition, so getWizardText matches what an editor would show.
    wizardPieces[(size_t) which].push_back ({ text, colour });
    if (auto* editor = wizardEditor (which))
    {
        // Each run keeps the colour (and font) current when it goes in.
        const auto ownFont = editor->getFont();
        editor->setColour (juce::TextEditor::textColourId, colour);
        if (font != nullptr)
            editor->setFont (*font);
        editor->insertTextAtCaret (text);
        // Only the font is put back; the text colour stays at this run's colour until the next
        // insert sets its own.
        editor->setFont (ownFont);
    }
}

// Empties all three piece lists and editors, from softwareText to hardwareSecondBlock.
void PanelAudition::clearWizardTexts()
{
    for (int which = softwareText; which <= hardwareSecondBlock; ++which)
    {
        wizardPieces[(size_t) which].clear();
        if (auto* editor = wizardEditor (which))
            editor->clear();
    }
}

void PanelAudition::blockStateReceived (const DeviceBlockState& state)
{
    const bool present = state.present != 0;
    // Block ids are matched per model: 62 and 63 for gen3 models, 195 for model 20, 58 for model
    // 21; a match ends that block's request hold.
    if (isGen3 (model) && state.blockId == 62)
    {
        block1Timer.active = false;
        block1Present = present;
    }
    else if (isGen3 (model) && state.blockId == 63)
    {
        block2Timer.active = false;
        block2Present = present;
    }
    else if ((model == 20 && state.blockId == 195) || (model == 21 && state.blockId == 58))
    {
        block1Timer.active = false;
        block1Present = present;
    }
    // Rebuilt even for an unmatched block id, so texts always follow the current presence flags
    // and model.
    rebuildWizardTexts();
}

void PanelAudition::rebuildWizardTexts()
{
    // Cleared first, since every block reply rebuilds; without this, each reply would append
    // another copy of the texts.
    clearWizardTexts();
    const auto& texts = textsFor (model);

    // The software page: the blocks to bypass.
    insert (softwareText, texts.firstName, block1Present ? black : grey);
    // Only models 16 and 18 list a second block here; model 17 shares the gen3 texts but shows
    // only the first name.
    if (model == 16 || model == 18)
    {
        insert (softwareText, ", ", block2Present ? black : grey);
        insert (softwareText, texts.secondName, block2Present ? black : grey);
    }
    if (block1Present)
        insert (softwareText, texts.bypass, green);

    // The hardware page, first block: what the set-up will make of it.
    if (block1Present)
    {
        insert (hardwareFirstBlock, juce::String (texts.firstName) + "\n", black);
        const auto* editor = wizardEditor (hardwareFirstBlock);
        // The bullets take the editor's own height, or 15 when the editor is missing, so they size
        // with the text around them.
        const juce::Font bulletFont (editor != nullptr ? editor->getFont().getHeight() : 15.0f);
        for (const auto* step : texts.steps)
        {
            insert (hardwareFirstBlock, juce::String::charToString ((juce::juce_wchar) 0x2022), green, &bulletFont);
            insert (hardwareFirstBlock, step, green);
        }
    }
    else
    {
        // Without the first block the set-up has nothing to configure, so only this red line is
        // shown.
        insert (hardwareFirstBlock, juce::String (texts.firstName) + " Not Found!", red);
    }

    // The hardware page, second block: bypassed by the set-up when present.
    insert (hardwareSecondBlock, texts.secondName, block2Present ? black : grey);
    insert (hardwareSecondBlock, "\nSet Bypass Mode to THRU and BYPASS the block.", block2Present ? green : grey);
    // The second block's icon overlay is enabled only when that block is present.
    if (const auto it = hardware.icons.find ("fieldBlockIcon2"); it != hardware.icons.end() && it->second.overlay != nullptr)
        it->second.overlay->setEnabled (block2Present);
}

//==============================================================================
void PanelAudition::sendWrite (int block, int parameter, int command, float value)
{
    // No null check here: both callers return early when comm is null.
    comm->requestParam (DeviceParamValue::request (block, parameter, command, value), false);
}

void PanelAudition::applySetup()
{
    if (comm == nullptr)
        return;

    // Model 20 writes to block 195; every other model, 21 included, writes to block 62. Gen3
    // models use command 9, the rest command 1.
    const int block = model == 20 ? 195 : 62;
    const int command = isGen3 (model) ? 9 : 1;
    // Channel 0 is selected before any parameter write.
    comm->setBlockChannel (block, 0);

    // This write is sent only when cabModeParam.applies is set; its block and parameter come from
    // that field.
    if (cabModeParam.applies)
        sendWrite (cabModeParam.block, cabModeParam.parameter, command, 0.0f);

    std::vector<Write> rows;
    // One write list per family; a model outside gen3, 20 and 21 gets an empty list, so only the
    // channel write and any cab-mode write go out.
    if (isGen3 (model))
        rows = { { 32, 0.0f }, { 24, 0.0f }, { 25, 1.0f }, { 26, 1.0f }, { 27, 1.0f },
                 { 0, model == 16 ? 5.0f : 4.0f }, { 4, 0.0f } };
    else if (model == 20)
        rows = { { 3, 0.0f }, { 27, 0.0f }, { 28, 1.0f }, { 11, 255.0f } };
    else if (model == 21)
        rows = { { 25, 0.0f }, { 22, 0.0f }, { 23, 1.0f }, { 12, 255.0f } };
    for (const auto& row : rows)
        sendWrite (block, row.parameter, command, row.value);

    // The gen3 second block is bypassed only when present; the same two writes close
    // applySoftwareSetup.
    if (block2Present && isGen3 (model))
    {
        sendWrite (63, 30, 9, 0.0f);
        comm->setBlockBypass (63, 1);
    }
}

void PanelAudition::applySoftwareSetup()
{
    if (comm == nullptr)
        return;

    // Nothing is written to the first block unless a reply reported it present.
    if (block1Present)
    {
        if (isGen3 (model))
        {
            sendWrite (62, 30, 9, 0.0f);
            sendWrite (62, 32, 9, 1.0f);
        }
        else if (model == 20)
        {
            sendWrite (195, 4, 1, 0.0f);
            sendWrite (195, 3, 1, 1.0f);
        }
        else if (model == 21)
        {
            sendWrite (62, 25, 1, 1.0f);
        }
    }
    if (block2Present && isGen3 (model))
    {
        sendWrite (63, 30, 9, 0.0f);
        comm->setBlockBypass (63, 1);
    }
}
} // namespace kx
