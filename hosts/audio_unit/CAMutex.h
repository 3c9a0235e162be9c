// The lock of a unit: a recursive mutex whose Lock says whether the call took it, so a caller
// that already holds it neither locks twice nor unlocks early. Host calls on one unit hold it one
// after the other; the render path never takes it. Lock order: the construction lock, then a
// unit's mutex.
//
// It is never held while host code runs or while another unit is called: a listener told of a
// change made under it is told once the host call that made the change has let it go, and a call
// into another unit lets it go for the while. Otherwise two units, or a unit and a host thread
// waiting for each other, deadlock the first time they call each other in mirror image.
#pragma once

#include "platform/AudioUnitTypes.h"

#include <array>
#include <atomic>
#include <pthread.h>

class CAMutex
{
public:
    /** A listener notice held back until the host call that caused it lets the lock go. */
    struct Notice
    {
        void (*give)(void* target, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement);
        void* target;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
    };

    CAMutex();
    ~CAMutex();

    /** False when the calling thread holds the lock already. */
    bool Lock();
    void Unlock();
    bool IsOwnedByCurrentThread() const;

    /** When the calling thread holds the lock for a host call, keeps the notice until that call
        lets the lock go, after every notice kept before it, and answers true. Otherwise answers
        false: nothing of this lock is held, or (beyond the changes any call makes) there is no
        room left, and the notice is to be given at once. Allocates nothing. */
    bool Defer(const Notice& notice) noexcept;

    /** A close from a listener this thread is telling of a change under this lock: the unit
        must outlive the telling. Keeps `tearDown` to run once the outermost such run on this
        thread has returned, drops the notices not given yet, and answers true. Answers false,
        keeping nothing, when the thread is giving no notices of this lock. */
    bool DeferTearDown(void (*tearDown)(void* unit), void* unit) noexcept;
    /** Set once a close is kept for the end of a notice run: nobody is told of the unit after. */
    const std::atomic<bool>& Closing() const noexcept { return mClosing; }

    CAMutex(const CAMutex&) = delete;
    CAMutex& operator=(const CAMutex&) = delete;

private:
    friend class CAMutexLocker;
    friend class CAMutexReleaser;

    /** Room for the notices of one host call: more than any call of the layer makes. */
    static constexpr int kNoticeRoom = 16;
    struct Notices
    {
        std::array<Notice, kNoticeRoom> kept;
        int count = 0;
    };

    /** What a call into another unit takes from the holding call and gives back afterwards. */
    struct Suspension
    {
        bool released = false;
        int nestedHolds = 0;
        bool heldForCall = false;
        Notices deferred;
    };

    /** A host call: takes the lock, or counts a call nested in one that holds it. */
    bool EnterCall();
    /** The outermost call lets the lock go, then gives the notices it kept. */
    void LeaveCall(bool tookLock) noexcept;
    /** As EnterCall, once no other thread is giving notices (the unit is about to go). */
    bool EnterTeardown();
    Suspension Suspend() noexcept;
    void Resume(Suspension& suspension) noexcept;
    /** Gives the notices unless the unit is closing, then runs a close kept meanwhile when
        this was the thread's outermost run of this lock. */
    void GiveNotices(const Notices& notices) noexcept;

    pthread_mutex_t mMutex;
    /** Signalled, under mMutex, each time a thread has given its notices. */
    pthread_cond_t mNoticesGiven;
    std::atomic<pthread_t> mOwner{};
    std::atomic<bool> mOwned{false};

    // Only the holder touches these.
    /** Calls on the holding thread that found the lock held already. */
    int mNestedHolds = 0;
    /** Held by a host call, which gives the kept notices when it lets go. */
    bool mHeldForCall = false;
    Notices mDeferred;
    /** Threads giving notices after letting the lock go; counted under mMutex. */
    int mThreadsGivingNotices = 0;
    std::atomic<bool> mClosing{false};
};

/** Holds a unit's lock, when the unit has one, for one host call; on every way out lets it go
    when this call took it, and then gives the notices kept meanwhile. */
class CAMutexLocker
{
public:
    explicit CAMutexLocker(CAMutex* mutex)
        : mMutex(mutex), mTookLock(mutex != nullptr && mutex->EnterCall())
    {
    }
    struct Teardown
    {
    };
    /** For the unit's tear-down: first waits until no other thread is giving its notices. */
    CAMutexLocker(CAMutex* mutex, Teardown)
        : mMutex(mutex), mTookLock(mutex != nullptr && mutex->EnterTeardown())
    {
    }
    ~CAMutexLocker()
    {
        if (mMutex != nullptr)
            mMutex->LeaveCall(mTookLock);
    }

    CAMutexLocker(const CAMutexLocker&) = delete;
    CAMutexLocker& operator=(const CAMutexLocker&) = delete;

private:
    CAMutex* const mMutex;
    const bool mTookLock;
};

/** Around a call into another unit, which takes that unit's lock: lets this unit's lock go when
    the calling thread holds it, and takes it back afterwards. Notices kept by the holding call
    stay with it. Whatever the call relies on must be checked again afterwards. */
class CAMutexReleaser
{
public:
    explicit CAMutexReleaser(CAMutex* mutex) : mMutex(mutex)
    {
        if (mMutex != nullptr)
            mSuspension = mMutex->Suspend();
    }
    ~CAMutexReleaser()
    {
        if (mMutex != nullptr)
            mMutex->Resume(mSuspension);
    }

    CAMutexReleaser(const CAMutexReleaser&) = delete;
    CAMutexReleaser& operator=(const CAMutexReleaser&) = delete;

private:
    CAMutex* const mMutex;
    CAMutex::Suspension mSuspension;
};
