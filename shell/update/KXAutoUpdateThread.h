#pragma once

#include "shell/update/BVSAutoUpdateThread.h"

namespace kx
{
/** The product's background update check: its updaters are KXAutoUpdate objects. */
class KXAutoUpdateThread : public BVSAutoUpdateThread
{
public:
    ~KXAutoUpdateThread() override;

    std::unique_ptr<BVSAutoUpdate> createUpdater (int productCode, juce::PropertySet* settings) override;
};
} // namespace kx
