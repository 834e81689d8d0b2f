#pragma once

#include "device/link/SysExTransaction.h"

namespace kx
{
/** Transactions whose owner went away while the transport still pointed to them. A transaction
    may only be deleted once the transport has let go of it (its queued flag is clear); an owner
    that cannot wait for that (a message layer being destroyed, a name-reading thread being
    stopped) hands it over here instead. Every hand-over and every sweep deletes the ones that
    the transport has released meanwhile; the rest are deleted when the process ends. */
namespace OrphanedTransactions
{
    /** Takes ownership; deletes the transaction at once when the transport no longer holds it. */
    void adopt (SysExTransaction* transaction);

    /** Deletes every adopted transaction that the transport has released. */
    void sweep();

    /** Adopted transactions still waiting for the transport (for tests). */
    int count();
} // namespace OrphanedTransactions
} // namespace kx
