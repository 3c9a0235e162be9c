#include "hosts/audio_unit/AURenderRetirement.h"

#include <utility>

AURenderRetirement::AURenderRetirement()
{
    for (Hold& hold : *mHolds)
        hold.retirement = this;
}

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
    // Pushed before the hold is looked for: a thread that lets its hold go after the push
    // frees the record, and with every hold taken, their threads free it.
    HoldForThisThread();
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

AURenderRetirement::Hold* AURenderRetirement::HoldForThisThread() noexcept
{
    ThreadRenders* const self = &sThreadRenders;
    // Only this thread puts itself into a hold, so a hold it finds is its own.
    for (Hold& hold : *mHolds)
        if (hold.thread.load(std::memory_order_relaxed) == self)
            return &hold;
    for (Hold& hold : *mHolds)
    {
        const ThreadRenders* free = nullptr;
        if (!hold.thread.compare_exchange_strong(free, self, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
            continue;
        // The thread's reference: the unit may be closed before the thread settles.
        mReferences.fetch_add(1, std::memory_order_relaxed);
        hold.next = std::exchange(self->held, &hold);
        return &hold;
    }
    return nullptr;
}

void AURenderRetirement::KeepReadingForThread() noexcept
{
    // One kept reading a thread is enough. With every hold taken by other threads the reading
    // ends here, as a render's own does.
    Hold* const hold = HoldForThisThread();
    if (hold == nullptr || std::exchange(hold->keepsReading, true))
        EndReading();
}

void AURenderRetirement::SettleThisThread() noexcept
{
    Hold* next = std::exchange(sThreadRenders.held, nullptr);
    while (next != nullptr)
    {
        Hold& hold = *next;
        next = std::exchange(hold.next, nullptr);
        const bool keptReading = std::exchange(hold.keepsReading, false);
        AURenderRetirement& retirement = *hold.retirement;
        // From here another thread may take the hold; this thread's reference keeps the
        // retirement alive.
        hold.thread.store(nullptr, std::memory_order_release);
        if (keptReading)
            retirement.EndReading();
        retirement.FreeUnread(retirement.mRetiredInRender);
        retirement.Release();
    }
}
