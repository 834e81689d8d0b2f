#pragma once

#include <memory>

namespace kx
{
/** A hosted processor's share in what the framework's plug-in wrapper runs for its processing
    half: the framework's user interface and, on Linux, the plug-in's message thread. The wrapper
    stops both when that half is released, but a host may release it before the controller lets
    go of the processor. Holding a share keeps both running until the processor has torn its
    dialog down; the last holder stops them as the wrapper would. */
class HostedFramework
{
public:
    HostedFramework();
    ~HostedFramework();

private:
    struct Shares;
    std::unique_ptr<Shares> shares;
};
} // namespace kx
