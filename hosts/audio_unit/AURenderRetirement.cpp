#include "hosts/audio_unit/AURenderRetirement.h"

#include <utility>

namespace
{
/** The renders in flight on a thread, of any unit, and the retirements its outermost render
    settles when it returns. */
struct ThreadRenders
{
    int depth = 0;
    AURenderRetirement* kept = nullptr;
};

// Initial-exec: the thread-local storage of a library opened with dlopen is otherwise allocated
// on a thread's first use, which would be a render.
[[gnu::tls_model("initial-exec")]] thread_local ThreadRenders tRenders;
} // namespace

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
    if (tRenders.depth == 0)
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
    if (tRenders.depth != 0)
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
    ThreadRenders* const self = &tRenders;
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
    AURenderRetirement* next = std::exchange(tRenders.kept, nullptr);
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

AURenderRetirement::RenderReading::RenderReading(AURenderRetirement& retirement) noexcept
    : mRetirement(retirement), mOutermost(retirement.BeginReading()),
      mOutermostOnThread(tRenders.depth++ == 0)
{
}

AURenderRetirement::RenderReading::~RenderReading()
{
    --tRenders.depth;
    if (mOutermostOnThread)
    {
        mRetirement.EndReading();
        SettleThisThread();
        return;
    }
    // The render it is nested in reads what this one handed it: the reading goes on until the
    // outermost render returns. One kept reading is enough; a retirement another thread keeps
    // (a unit pulled on two threads at once) cannot be kept here.
    if (!mRetirement.KeepWithThisThread() || std::exchange(mRetirement.mKeepsReading, true))
        mRetirement.EndReading();
}
