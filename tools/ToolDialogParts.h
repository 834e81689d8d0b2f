#pragma once

#include "tools/BatchProgress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class SkinManager;
class BVSLabelComponent;
class BVSPaintedButton;
class BVSProgressBar;
class DropDownCtrl;

/** The pieces the batch tools' dialogs share: their controls built from skin widgets, and the
    few rules both apply to them. */
namespace tooldlg
{
    /** A dialog's skin section after the dialog took its "width", "height" and "bgColor";
        null (nothing changed) without a skin or section. */
    const juce::XmlElement* readSection (juce::Component& dialog, const SkinManager* skin, const juce::String& sectionName,
                                         juce::Colour& background);
    /** Adds a built control (none: nothing) as a visible child found by its widget name. */
    void addNamed (juce::Component& dialog, juce::Component* control, const juce::String& name);

    std::unique_ptr<BVSLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement& widget);
    /** Items with the ids 1, 2, ... and their positions as names, set to id 1, reporting to listener. */
    std::unique_ptr<DropDownCtrl> makeDropDown (const SkinManager* skin, const juce::XmlElement& widget,
                                                const juce::StringArray& items, juce::ChangeListener& listener);
    std::unique_ptr<BVSPaintedButton> makeButton (const SkinManager* skin, const juce::XmlElement& widget,
                                                  juce::ChangeListener& listener);
    std::unique_ptr<juce::TextEditor> makeTextEditor (const SkinManager* skin, const juce::XmlElement& widget,
                                                      const juce::String& name);
    /** Colours from "foregroundColor" and "backgroundColor", at 0. */
    std::unique_ptr<BVSProgressBar> makeProgressBar (const juce::XmlElement& widget);

    /** Stores a new control in its member (a name met twice replaces the first control). */
    template <typename Member, typename Made>
    juce::Component* place (std::unique_ptr<Member>& member, std::unique_ptr<Made> made)
    {
        member = std::move (made);
        return member.get();
    }

    /** Applies a drop-down's control event to an id of 1..maxId: 4 takes the chosen id, 5 and
        6 step up, 7 and 8 down, 9 returns to 1. Out of range it wraps to 1 or is held at the
        ends. Shows the result; other codes change nothing. */
    void stepDropDownId (DropDownCtrl& dropDown, int code, int& value, int maxId, bool wrap);

    /** "Converted: done of total" once a file counted, else nothing. */
    juce::String statusText (const BatchProgress& progress);

    /** After a run with failures, tells how many files failed and where their log is. */
    void reportFailures (const BatchProgress& progress, const juce::File& log);

    /** One timer tick's look at a worker: copies its progress and, once it has ended, reports
        its failures and deletes it. True while it runs. */
    template <typename Worker>
    bool followWorker (std::unique_ptr<Worker>& worker, BatchProgress& progress)
    {
        if (worker == nullptr)
            return false;
        const bool running = worker->isThreadRunning();
        worker->getProgress (progress);
        if (! running)
        {
            reportFailures (progress, worker->getErrorLogFile());
            worker.reset();
        }
        return running;
    }

    /** Sets a button's caption and repaints it, only when it changes. */
    void setCaption (BVSPaintedButton& button, const juce::String& caption);

    /** Closes the dialog window around the component as its close button would. */
    void closeEnclosingWindow (juce::Component& content);

    /** The remembered path as a file to start a chooser at; none for an empty or relative one. */
    juce::File fileOrNone (const juce::String& path);
} // namespace tooldlg
} // namespace kx
