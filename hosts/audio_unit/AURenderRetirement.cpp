#include "hosts/audio_unit/AURenderRetirement.h"

#include <utility>

AURenderRetirement::~AURenderRetirement()
{
    FreeChain(mRetiredInRender.exchange(nullptr));
}

void AURenderRetirement::Release() noexcept
{
    if (mReferences.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AURenderRetirement::Retire(AURetirable* record) noexcept
{
    if (record == nullptr)
        return;
    if (sThreadRenders.depth == 0)
    {
        AURetirement::Retire(record);
        return;
    }
    Push(mRetiredInRender, record, record);
    // Pushed before it looks who keeps it: a thread that lets it go after the push frees the
    // record, one that let it go before is not found here.
    KeepWithThisThread();
}

void AURenderRetirement::FreeRetired() noexcept
{
    if (sThreadRenders.depth != 0)
        return;
    AURetirement::FreeRetired();
    FreeUnread(mRetiredInRender);
}

bool AURenderRetirement::HoldsRetired() const noexcept
{
    return AURetirement::HoldsRetired() || mRetiredInRender.load() != nullptr;
}

bool AURenderRetirement::KeepWithThisThread() noexcept
{
    ThreadRenders* const self = &sThreadRenders;
    const void* keeper = nullptr;
    if (!mKeptBy.compare_exchange_strong(keeper, self))
        return keeper == self;
    // The thread's reference: the unit may be closed before the thread settles.
    mReferences.fetch_add(1, std::memory_order_relaxed);
    mKeepsReading = false;
    mNextKept = self->kept;
    self->kept = this;
    return true;
}

void AURenderRetirement::SettleThisThread() noexcept
{
    AURenderRetirement* next = std::exchange(sThreadRenders.kept, nullptr);
    while (next != nullptr)
    {
        AURenderRetirement& kept = *next;
        next = std::exchange(kept.mNextKept, nullptr);
        const bool keptReading = std::exchange(kept.mKeepsReading, false);
        // From here another thread may keep it; this thread's reference keeps it alive.
        kept.mKeptBy.store(nullptr);
        if (keptReading)
            kept.EndReading();
        kept.FreeUnread(kept.mRetiredInRender);
        kept.Release();
    }
}

void AURenderRetirement::KeepReadingForThread() noexcept
{
    // One kept reading is enough; a retirement another thread keeps (a unit pulled on two
    // threads at once) cannot be kept here.
    if (!KeepWithThisThread() || std::exchange(mKeepsReading, true))
        EndReading();
}
