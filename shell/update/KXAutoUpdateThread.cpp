/*
 * Makes the background check create this product's updater, and stops the thread before this
 * subclass part is destroyed.
 */
#include "shell/update/KXAutoUpdateThread.h"

#include "shell/update/KXAutoUpdate.h"

namespace kx
{
KXAutoUpdateThread::~KXAutoUpdateThread()
{
    stopCheck();
}

std::unique_ptr<BVSAutoUpdate> KXAutoUpdateThread::createUpdater (int code, juce::PropertySet* propertySet)
{
    return std::make_unique<KXAutoUpdate> (code, propertySet);
}
} // namespace kx
