/*
 * Checks two test seams. ScriptedPrompts captures alerts and answers questions from a queue when
 * they go through the shared PromptService. TempHome moves the user's settings and documents
 * folders under its own path while it lives.
 */
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

TEST (TestSeams, ScriptedPromptsRecordAndAnswerInOrder)
{
    kx::test::ScriptedPrompts prompts;
    // Only one answer is queued. The first question gets 1, and the second finds the queue empty
    // and gets -1.
    prompts.questionAnswers = { 1 };
    auto& service = kx::PromptService::get();
    service.showAlert (kx::PromptService::Icon::warning, "Kestrix 4", "Something failed.");
    EXPECT_EQ (service.askQuestion (kx::PromptService::Icon::question, "Kestrix 4", "Save?", { "Yes", "No" }), 1);
    EXPECT_EQ (service.askQuestion (kx::PromptService::Icon::question, "Kestrix 4", "Again?", { "Yes", "No" }), -1);
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].message, "Something failed.");
    // An empty request to choose files comes back empty.
    EXPECT_TRUE (service.chooseFiles ({}).isEmpty());
}

TEST (TestSeams, TempHomeRedirectsTheUserFolders)
{
    kx::test::TempHome home;
    // Both folders are looked up while home is alive, so they must fall inside its path.
    const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_TRUE (settings.isAChildOf (home.path())) << settings.getFullPathName();
    EXPECT_TRUE (documents.isAChildOf (home.path())) << documents.getFullPathName();
}
