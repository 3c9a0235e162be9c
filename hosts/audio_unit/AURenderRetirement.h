// The retirement of a unit, whose readers are its renders. Beyond AURetirement:
// - A render nested in another render on the same thread (a unit pulled by the unit it feeds)
//   reads on until the outermost render on that thread returns: the units downstream go on
//   reading the buffers it handed them after it has returned.
// - What a host call made inside a render retires is freed by that thread once its outermost
//   render has returned and nothing reads it; what a host thread retires is freed by a later host
//   call outside renders. So the audio thread frees only what the host's own calls on it
//   retired, and memory comes back also to a host that makes every call from inside renders.
// A thread keeps the retirements its outermost render settles, never their units: a retirement
// lives, counted by references, until its unit and every thread that keeps it have let it go.
#pragma once

#include "hosts/audio_unit/AURetirement.h"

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

    /** Inside a render on this thread, to be freed by this thread once its renders are over. */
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
            : mRetirement(retirement), mOutermost(retirement.BeginReading()),
              mOutermostOnThread(sThreadRenders.depth++ == 0)
        {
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
            if (sThreadRenders.kept != nullptr)
                SettleThisThread();
        }
        /** No other reading of the unit was in when this one began. */
        bool IsOutermost() const noexcept { return mOutermost; }

        RenderReading(const RenderReading&) = delete;
        RenderReading& operator=(const RenderReading&) = delete;

    private:
        AURenderRetirement& mRetirement;
        const bool mOutermost;
        const bool mOutermostOnThread;
    };

private:
    /** The renders in flight on a thread, of any unit, and the retirements its outermost render
        settles when it returns. Zero at a thread's start. */
    struct ThreadRenders
    {
        int depth;
        AURenderRetirement* kept;
    };
    // Initial-exec: the thread-local storage of a library opened with dlopen is otherwise
    // allocated on a thread's first use, which would be a render.
    [[gnu::tls_model("initial-exec")]] static inline thread_local ThreadRenders sThreadRenders;

    AURenderRetirement() = default;
    ~AURenderRetirement() override;
    void Release() noexcept;

    /** Has the calling thread's outermost render settle this retirement; false when another
        thread's render does already. */
    bool KeepWithThisThread() noexcept;
    /** At the end of a nested render: the render it is nested in reads what this one handed
        it, so the reading goes on until the outermost render on the thread returns. */
    void KeepReadingForThread() noexcept;
    /** At the end of the thread's outermost render: ends the readings kept and frees what the
        thread's calls retired inside its renders, where nothing reads it any more. */
    static void SettleThisThread() noexcept;

    std::atomic<int> mReferences{1};
    RetiredList mRetiredInRender{nullptr};
    /** The record of the thread whose outermost render settles this retirement, or null. */
    std::atomic<const void*> mKeptBy{nullptr};

    // Only the keeping thread touches these.
    AURenderRetirement* mNextKept = nullptr;
    /** A reading of a nested render goes on until the thread settles. */
    bool mKeepsReading = false;
};
