// The retirement of a unit, whose readers are its renders. Beyond AURetirement:
// - A render nested in another render on the same thread (a unit pulled by the unit it feeds)
//   reads on until the outermost render on that thread returns: the units downstream go on
//   reading the buffers it handed them after it has returned.
// - What a host call made inside a render retires is freed as the outermost render on that
//   thread returns, or, while another thread's render still reads the unit, as that one returns;
//   what a host thread retires is freed by a later host call outside renders. So the audio thread
//   frees only what calls made inside renders retired, and memory comes back also to a host that
//   makes every call from inside renders.
// A thread's outermost render holds the retirements of the units rendered or retired into inside
// it, each through a hold of its own: several threads may hold one retirement at once, and
// nothing one thread holds depends on another. A hold keeps the retirement (never its unit)
// alive, counted by references, until the thread lets it go.
#pragma once

#include "hosts/audio_unit/AURetirement.h"

#include <array>
#include <memory>

class AURenderRetirement final : public AURetirement
{
public:
    struct ReleaseReference
    {
        void operator()(AURenderRetirement* retirement) const noexcept { retirement->Release(); }
    };
    /** The unit's reference. */
    using Owner = std::unique_ptr<AURenderRetirement, ReleaseReference>;

    /** A new retirement; the owner holds its first reference. */
    static Owner Create() { return Owner(new AURenderRetirement()); }

    /** Inside a render on this thread, to be freed once its renders are over. */
    void Retire(AURetirable* record) noexcept override;
    /** Host threads; inside a render it leaves everything for the render's end. */
    void FreeRetired() noexcept override;
    bool HoldsRetired() const noexcept override;

    /** One render of the unit, from its start to its end, on the render thread. Inline: every
        render runs it. */
    class RenderReading
    {
    public:
        explicit RenderReading(AURenderRetirement& retirement) noexcept
            : mRetirement(retirement), mOutermostOnThread(sThreadRenders.depth++ == 0)
        {
            mRetirement.BeginReading();
        }
        ~RenderReading()
        {
            --sThreadRenders.depth;
            if (!mOutermostOnThread)
            {
                mRetirement.KeepReadingForThread();
                return;
            }
            mRetirement.EndReading();
            if (sThreadRenders.held != nullptr)
                SettleThisThread();
        }

        RenderReading(const RenderReading&) = delete;
        RenderReading& operator=(const RenderReading&) = delete;

    private:
        AURenderRetirement& mRetirement;
        const bool mOutermostOnThread;
    };

private:
    struct ThreadRenders;

    /** One thread's hold on the retirement, from the first render or retirement that needs it
        until the thread's outermost render returns. */
    struct Hold
    {
        /** The holding thread's record, or null while the hold is free. */
        std::atomic<const ThreadRenders*> thread{nullptr};
        AURenderRetirement* retirement = nullptr;
        // Only the holding thread touches these.
        Hold* next = nullptr;
        /** A nested render's reading goes on until the thread settles. */
        bool keepsReading = false;
    };

    /** The renders in flight on a thread, of any unit, and the holds its outermost render lets
        go of when it returns. Zero at a thread's start. */
    struct ThreadRenders
    {
        int depth;
        Hold* held;
    };
    // Initial-exec: the thread-local storage of a library opened with dlopen is otherwise
    // allocated on a thread's first use, which would be a render.
    [[gnu::tls_model("initial-exec")]] static inline thread_local ThreadRenders sThreadRenders;

    /** Threads that may hold one unit at once: a unit is rendered on one thread at a time, so
        more than one holds it only when threads downstream read it in turn, or render
        notifications on other threads make host calls on it. */
    static constexpr int kHolds = 8;

    AURenderRetirement();
    ~AURenderRetirement() override;
    void Release() noexcept;

    /** The calling thread's hold, taken if it has none; null when every hold is taken. */
    Hold* HoldForThisThread() noexcept;
    /** At the end of a nested render: the render it is nested in reads what this one handed
        it, so the reading goes on until the outermost render on the thread returns. */
    void KeepReadingForThread() noexcept;
    /** At the end of the thread's outermost render: ends the readings kept, frees what was
        retired inside renders where nothing reads it any more, and lets the holds go. */
    static void SettleThisThread() noexcept;

    std::atomic<int> mReferences{1};
    RetiredList mRetiredInRender{nullptr};
    /** Apart from the counters every render touches: only nested renders and retirements inside
        renders reach the holds, and kept inline they slowed every render (placement). */
    const std::unique_ptr<std::array<Hold, kHolds>> mHolds =
        std::make_unique<std::array<Hold, kHolds>>();
};
