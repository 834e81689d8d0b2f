#include "device/comm/OrphanedTransactions.h"

#include <memory>
#include <vector>

namespace kx::OrphanedTransactions
{
namespace
{
    struct Store
    {
        juce::CriticalSection lock;
        std::vector<std::unique_ptr<SysExTransaction>> items;

        void sweepLocked()
        {
            std::erase_if (items, [] (const auto& t) { return ! t->isQueued(); });
        }

        ~Store()
        {
            // At exit only the released ones are deleted; one still queued belongs to a
            // transport that was never stopped, and freeing it could pull it from under it.
            sweepLocked();
            for (auto& t : items)
                t.release(); // NOLINT: deliberately left to the process's end
        }
    };

    Store& store()
    {
        static Store instance;
        return instance;
    }
} // namespace

void adopt (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return;
    auto& s = store();
    const juce::ScopedLock sl (s.lock);
    s.items.emplace_back (transaction);
    s.sweepLocked();
}

void sweep()
{
    auto& s = store();
    const juce::ScopedLock sl (s.lock);
    s.sweepLocked();
}

int count()
{
    auto& s = store();
    const juce::ScopedLock sl (s.lock);
    return (int) s.items.size();
}
} // namespace kx::OrphanedTransactions
