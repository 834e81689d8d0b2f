/*
 * Runs a background update check: start() stores the inputs and launches the thread, run() reads
 * the feed through an updater it creates there, and getResult() hands over the decision once the
 * thread has ended.
 */
#include "shell/update/BVSAutoUpdateThread.h"

#include "shell/update/BVSAutoUpdate.h"
#include "shell/update/UpdateFeed.h"

namespace kx
{
BVSAutoUpdateThread::BVSAutoUpdateThread() : juce::Thread ("BVSAutoUpdateThread") {}

BVSAutoUpdateThread::~BVSAutoUpdateThread()
{
    stopCheck();
}

void BVSAutoUpdateThread::stopCheck()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

std::unique_ptr<BVSAutoUpdate> BVSAutoUpdateThread::createUpdater (int code, juce::PropertySet* propertySet)
{
    return std::make_unique<BVSAutoUpdate> (code, propertySet);
}

bool BVSAutoUpdateThread::start (int, juce::PropertySet* propertySet, const UpdateVersion& program,
                                 const UpdateVersion& deviceFirmware, const juce::String& key)
{
    if (isThreadRunning())
        return false;

    // The given product code is ignored; the updater is made with 0.
    productCode = 0;
    settings = propertySet;
    programVersion = program;
    firmwareVersion = deviceFirmware;
    feedKey = key;
    // Cleared before starting, so a finished check never reports the previous run's value.
    result = updateNone;
    startThread();
    return true;
}

bool BVSAutoUpdateThread::getResult (int& out) const
{
    if (isThreadRunning())
        return false;
    out = result;
    return true;
}

void BVSAutoUpdateThread::run()
{
    if (threadShouldExit())
        return;

    auto updater = createUpdater (productCode, settings);
    updater->setTrust (trust);

    // A check that reads no feed leaves updateNone: a check the user did not ask for says
    // nothing about a missing address or network.
    UpdateInfo info;
    // The stop callback lets readFeed abort its transfers; a stop after reading still discards the
    // result.
    if (updater->readFeed (feedKey, info, [this] { return threadShouldExit(); }) && ! threadShouldExit())
        result = compareUpdateVersion (programVersion, firmwareVersion, info);
}
} // namespace kx
