#include "hosts/audio_unit/CAMutex.h"

#include <utility>

namespace
{
/** One thread's run of notices for a lock, innermost first: a listener may call into the unit
    and give notices of its own. The outermost run of a lock on a thread keeps a close that a
    listener made meanwhile. */
struct NoticeRun
{
    const CAMutex* mutex;
    NoticeRun* outer;
    void (*tearDown)(void*) = nullptr;
    void* unit = nullptr;
};
thread_local NoticeRun* tInnermostNoticeRun = nullptr;
} // namespace

CAMutex::CAMutex()
{
    pthread_mutex_init(&mMutex, nullptr);
    pthread_cond_init(&mNoticesGiven, nullptr);
}

CAMutex::~CAMutex()
{
    pthread_cond_destroy(&mNoticesGiven);
    pthread_mutex_destroy(&mMutex);
}

bool CAMutex::IsOwnedByCurrentThread() const
{
    // Only the owning thread can find itself recorded here, so the check needs no lock.
    return mOwned.load(std::memory_order_acquire) &&
           pthread_equal(mOwner.load(std::memory_order_relaxed), pthread_self());
}

bool CAMutex::Lock()
{
    if (IsOwnedByCurrentThread())
        return false;
    pthread_mutex_lock(&mMutex);
    mOwner.store(pthread_self(), std::memory_order_relaxed);
    mOwned.store(true, std::memory_order_release);
    return true;
}

void CAMutex::Unlock()
{
    mOwned.store(false, std::memory_order_release);
    pthread_mutex_unlock(&mMutex);
}

bool CAMutex::Defer(const Notice& notice) noexcept
{
    // Ownership first: only the holder may read what the holder keeps.
    if (!IsOwnedByCurrentThread() || !mHeldForCall || mDeferred.count == kNoticeRoom)
        return false;
    mDeferred.kept[size_t(mDeferred.count++)] = notice;
    return true;
}

bool CAMutex::DeferTearDown(void (*tearDown)(void*), void* unit) noexcept
{
    NoticeRun* outermost = nullptr;
    for (NoticeRun* run = tInnermostNoticeRun; run != nullptr; run = run->outer)
        if (run->mutex == this)
            outermost = run;
    if (outermost == nullptr)
        return false;
    outermost->tearDown = tearDown;
    outermost->unit = unit;
    mClosing.store(true, std::memory_order_relaxed);
    return true;
}

bool CAMutex::EnterCall()
{
    if (!Lock())
    {
        ++mNestedHolds;
        return false;
    }
    mHeldForCall = true;
    return true;
}

void CAMutex::LeaveCall(bool tookLock) noexcept
{
    if (!tookLock)
    {
        --mNestedHolds;
        return;
    }
    mHeldForCall = false;
    if (mDeferred.count == 0)
    {
        Unlock();
        return;
    }
    const Notices notices = mDeferred;
    mDeferred.count = 0;
    // Counted before the lock goes, so that a tear-down that takes it next waits for them.
    ++mThreadsGivingNotices;
    Unlock();
    GiveNotices(notices);
}

void CAMutex::GiveNotices(const Notices& notices) noexcept
{
    NoticeRun run{this, tInnermostNoticeRun};
    tInnermostNoticeRun = &run;
    for (int i = 0; i < notices.count && !mClosing.load(std::memory_order_relaxed); ++i)
    {
        const Notice& notice = notices.kept[size_t(i)];
        notice.give(notice.target, notice.id, notice.scope, notice.element);
    }
    tInnermostNoticeRun = run.outer;
    // The raw mutex: this thread holds nothing of it now, and a waiting tear-down may destroy it
    // as soon as it is let go, which the unlock allows.
    pthread_mutex_lock(&mMutex);
    --mThreadsGivingNotices;
    pthread_cond_broadcast(&mNoticesGiven);
    pthread_mutex_unlock(&mMutex);
    // Nothing of this lock is touched after the tear-down, which destroys it.
    if (run.tearDown != nullptr)
        run.tearDown(run.unit);
}

bool CAMutex::EnterTeardown()
{
    // A close on a thread giving notices of this lock waits for the end of its run instead, so
    // every run counted here is another thread's.
    if (!EnterCall())
        return false;
    while (mThreadsGivingNotices > 0)
    {
        // The wait lets the mutex go, and calls of other threads hold it meanwhile.
        mHeldForCall = false;
        mOwned.store(false, std::memory_order_release);
        pthread_cond_wait(&mNoticesGiven, &mMutex);
        mOwner.store(pthread_self(), std::memory_order_relaxed);
        mOwned.store(true, std::memory_order_release);
        mHeldForCall = true;
    }
    return true;
}

CAMutex::Suspension CAMutex::Suspend() noexcept
{
    Suspension suspension;
    if (!IsOwnedByCurrentThread())
        return suspension;
    suspension.released = true;
    suspension.nestedHolds = std::exchange(mNestedHolds, 0);
    suspension.heldForCall = std::exchange(mHeldForCall, false);
    suspension.deferred = mDeferred;
    mDeferred.count = 0;
    Unlock();
    return suspension;
}

void CAMutex::Resume(Suspension& suspension) noexcept
{
    if (!suspension.released)
        return;
    Lock();
    mNestedHolds = suspension.nestedHolds;
    mHeldForCall = suspension.heldForCall;
    // Whoever held the lock meanwhile gave its own notices when it let go.
    mDeferred = suspension.deferred;
}
