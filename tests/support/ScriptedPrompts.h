#pragma once

#include "engine/PromptService.h"

#include <deque>

namespace kx::test
{
/** A prompt service that records every prompt and answers from queues the test fills.
    Installed for its lifetime; an empty queue answers "dismissed". */
class ScriptedPrompts final : public PromptService
{
public:
    struct Shown
    {
        Icon icon;
        juce::String title, message;
        juce::StringArray buttons;
    };

    ScriptedPrompts() { PromptService::set (this); }
    ~ScriptedPrompts() override { PromptService::set (nullptr); }

    /** One entry of a shown menu; a separator has only its flag set. */
    struct MenuEntry
    {
        int id = 0;
        juce::String text;
        bool ticked = false, separator = false;
    };

    std::vector<Shown> alerts, questions;
    std::vector<FileRequest> fileRequests;
    int menusShown = 0;
    std::vector<MenuEntry> lastMenu; // the entries of the menu shown last
    juce::Component* lastMenuTarget = nullptr;

    std::deque<int> questionAnswers;
    std::deque<juce::Array<juce::File>> fileAnswers;
    std::deque<int> menuAnswers;

    void showAlert (Icon icon, const juce::String& title, const juce::String& message) override
    {
        alerts.push_back ({ icon, title, message, {} });
    }

    int askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                     const juce::StringArray& buttons) override
    {
        questions.push_back ({ icon, title, message, buttons });
        return pop (questionAnswers, -1);
    }

    juce::Array<juce::File> chooseFiles (const FileRequest& request) override
    {
        fileRequests.push_back (request);
        return pop (fileAnswers, juce::Array<juce::File>());
    }

    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        ++menusShown;
        lastMenu.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            lastMenu.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator });
        }
        lastMenuTarget = options.getTargetComponent();
        return pop (menuAnswers, 0);
    }

private:
    template <typename T>
    static T pop (std::deque<T>& queue, T whenEmpty)
    {
        if (queue.empty())
            return whenEmpty;
        T front = queue.front();
        queue.pop_front();
        return front;
    }
};
} // namespace kx::test
