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

    std::vector<Shown> alerts, questions;
    std::vector<FileRequest> fileRequests;
    int menusShown = 0;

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

    int showMenu (juce::PopupMenu&, const juce::PopupMenu::Options&) override
    {
        ++menusShown;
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
