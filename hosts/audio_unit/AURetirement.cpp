#include "hosts/audio_unit/AURetirement.h"

AURetirement::~AURetirement()
{
    FreeChain(mRetired.exchange(nullptr));
}

void AURetirement::FreeChain(AURetirable* record) noexcept
{
    while (record != nullptr)
    {
        AURetirable* const next = record->mNextRetired;
        delete record;
        record = next;
    }
}

void AURetirement::Retire(AURetirable* record) noexcept
{
    if (record != nullptr)
        Push(mRetired, record, record);
}

void AURetirement::Push(RetiredList& list, AURetirable* first, AURetirable* last) noexcept
{
    AURetirable* head = list.load();
    do
        last->mNextRetired = head;
    while (!list.compare_exchange_weak(head, first));
}

void AURetirement::FreeUnread(RetiredList& list) noexcept
{
    // A writer inside a reader would only put the list back: it leaves it alone without walking
    // it.
    if (mReaders.load() != 0)
        return;
    // Taken before the readers are counted: what was retired by now was out of every later
    // reader's reach, so when no reader is in, nobody holds any of it.
    AURetirable* const taken = list.exchange(nullptr);
    if (taken == nullptr)
        return;
    if (mReaders.load() != 0)
    {
        AURetirable* last = taken;
        while (last->mNextRetired != nullptr)
            last = last->mNextRetired;
        Push(list, taken, last);
        return;
    }
    FreeChain(taken);
}
