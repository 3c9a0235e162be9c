/*
 * Keeps the listener list as one published copy. Add and Remove build a changed copy under
 * mChanging and swap it into mCurrent. Notify walks whichever copy it loaded while counted as a
 * reader of mWalkers. Publish hands the replaced copy to mWalkers and frees retired copies at once
 * only when no Notify is in.
 */
#include "hosts/audio_unit/AUPropertyListeners.h"

#include <algorithm>

namespace
{
/** The first registrations do not reallocate. */
constexpr size_t kInitialRoom = 32;
} // namespace

AUPropertyListeners::~AUPropertyListeners()
{
    // Copies already retired are freed by mWalkers' own destructor; only the current copy is
    // deleted here.
    delete mCurrent.load();
}

void AUPropertyListeners::Add(const PropertyListener& listener)
{
    const std::lock_guard<std::mutex> guard(mChanging);
    const List* current = mCurrent.load();
    auto next = std::make_unique<List>();
    // Reserves kInitialRoom or one more than the current count, whichever is larger: 5 listeners
    // reserve 32, and 40 listeners reserve 41.
    next->value.reserve(
        std::max(kInitialRoom, (current != nullptr ? current->value.size() : 0) + 1));
    if (current != nullptr)
        next->value = current->value;
    next->value.push_back(listener);
    Publish(std::move(next));
}

void AUPropertyListeners::Remove(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                 void* refCon, bool matchRefCon)
{
    const std::lock_guard<std::mutex> guard(mChanging);
    const List* current = mCurrent.load();
    if (current == nullptr)
        return;
    auto next = std::make_unique<List>(current->value);
    std::erase_if(next->value,
                  [&](const PropertyListener& listener)
                  {
                      return listener.propertyID == id && listener.listenerProc == proc &&
                             (!matchRefCon || listener.listenerRefCon == refCon);
                  });
    // When nothing matched, no copy is published and nothing is retired.
    if (next->value.size() != current->value.size())
        Publish(std::move(next));
}

void AUPropertyListeners::Publish(std::unique_ptr<List> next)
{
    // A call that starts after the exchange finds the new list.
    mWalkers.Retire(mCurrent.exchange(next.release()));
    mWalkers.FreeRetired();
}

void AUPropertyListeners::Notify(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, const std::atomic<bool>* closed) const
{
    // Counted as a reader before loading, so a copy replaced after the load is not freed while
    // this walk uses it.
    const AURetirement::Reading walking(mWalkers);
    const List* list = mCurrent.load();
    if (list == nullptr)
        return;
    for (const PropertyListener& listener : list->value)
    {
        // Checked before each call, because an earlier listener may have closed the unit.
        if (closed != nullptr && closed->load(std::memory_order_relaxed))
            return;
        if (listener.propertyID == id)
            listener.listenerProc(listener.listenerRefCon, unit, id, scope, element);
    }
}
