#pragma once

#include "shell/update/UpdateInfo.h"
#include "shell/update/UpdateTrust.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace kx
{
class BVSAutoUpdate;

/** The background update check ("BVSAutoUpdateThread"), one job per start: reads the feed
    through an updater it creates and stores the version decision (UpdateCheckResult). The
    message thread reads the result once the thread has ended. */
class BVSAutoUpdateThread : public juce::Thread
{
public:
    BVSAutoUpdateThread();

    /** Asks the check to stop and waits until it has ended (a transfer stops within about
        a tenth of a second). */
    ~BVSAutoUpdateThread() override;

    void run() override;

    /** A new updater without skin; the product's subclass returns its own. */
    virtual std::unique_ptr<BVSAutoUpdate> createUpdater (int productCode, juce::PropertySet* settings);

    /** Stores the inputs (the product code as 0), clears the result and starts; false without
        effect while a check runs. */
    bool start (int productCode, juce::PropertySet* settings, const UpdateVersion& program,
                const UpdateVersion& deviceFirmware, const juce::String& feedKey);

    /** False while the thread runs; otherwise the result and true. */
    bool getResult (int& out) const;

    /** Replaces the built-in server trust of the updaters it creates (tests). */
    void setTrust (const UpdateTrust& newTrust) { trust = newTrust; }

protected:
    /** Asks the check to stop and waits; a subclass calls it from its own destructor, before
        the thread could call its createUpdater no more. */
    void stopCheck();

private:
    int productCode = 0;
    juce::PropertySet* settings = nullptr;
    UpdateVersion programVersion, firmwareVersion;
    juce::String feedKey;
    UpdateTrust trust = UpdateTrust::builtIn();
    std::atomic<int> result { updateNone };

    JUCE_DECLARE_NON_COPYABLE (BVSAutoUpdateThread)
};
} // namespace kx
