#include "hosts/audio_unit/CAMutex.h"

#include <utility>

namespace
{
/** One thread's run of notices for a lock, innermost first: a listener may call into the unit
    and give notices of its own. The tear-down waits only for other threads' runs. */
struct NoticeRun
{
    const CAMutex* mutex;
    const NoticeRun* outer;
};
thread_local const NoticeRun* tInnermostNoticeRun = nullptr;

int NoticeRunsOnThisThread(const CAMutex* mutex)
{
    int runs = 0;
    for (const NoticeRun* run = tInnermostNoticeRun; run != nullptr; run = run->outer)
        runs += run->mutex == mutex ? 1 : 0;
    return runs;
}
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

bool CAMutex::Defer(const Notice& notice)
{
    // Ownership first: only the holder may read what the holder keeps.
    if (!IsOwnedByCurrentThread() || !mHeldForCall)
        return false;
    mDeferred.push_back(notice);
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
    if (mDeferred.empty())
    {
        Unlock();
        return;
    }
    const std::vector<Notice> notices = std::exchange(mDeferred, {});
    // Counted before the lock goes, so that a tear-down that takes it next waits for them.
    ++mThreadsGivingNotices;
    Unlock();
    GiveNotices(notices);
}

void CAMutex::GiveNotices(const std::vector<Notice>& notices) noexcept
{
    const NoticeRun run{this, tInnermostNoticeRun};
    tInnermostNoticeRun = &run;
    for (const Notice& notice : notices)
        notice.give(notice.target, notice.id, notice.scope, notice.element);
    tInnermostNoticeRun = run.outer;
    // The raw mutex: this thread holds nothing of it now, and a waiting tear-down may destroy it
    // as soon as it is let go, which the unlock allows.
    pthread_mutex_lock(&mMutex);
    --mThreadsGivingNotices;
    pthread_cond_broadcast(&mNoticesGiven);
    pthread_mutex_unlock(&mMutex);
}

bool CAMutex::EnterTeardown()
{
    const int ownRuns = NoticeRunsOnThisThread(this);
    if (!EnterCall())
        return false;
    while (mThreadsGivingNotices > ownRuns)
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
    suspension.deferred = std::exchange(mDeferred, {});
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
    mDeferred = std::move(suspension.deferred);
}
