// The Component Manager road into a unit: a parameter block's selector and arguments unpacked
// into the operations the plug-in methods call, with the road's own differences (the selector
// table's locking and can-do answers, the API-version check of scheduled parameters, the render
// time cleared before a reset).
#include "hosts/audio_unit/AUBase.h"

#include "hosts/audio_unit/AUEntryCatch.h"
#include "hosts/audio_unit/AUSelectorTable.h"
#include "hosts/audio_unit/CAMutex.h"
#include "hosts/audio_unit/ComponentParameterWords.h"

#include <optional>

namespace
{
/** The answer for an Audio Unit selector; nothing for the ones ComponentBase answers. */
std::optional<OSStatus> CanDo(const AUBase& unit, const ComponentParameters* params)
{
    // The selector being asked about is looked up in the Audio Unit selector table. A selector the
    // table does not hold returns no value, which sends the question on to ComponentBase.
    const AUSelectorRow* row = FindAUSelector(ComponentBase::GetSelectorForCanDo(params));
    if (row == nullptr)
        return std::nullopt;
    // yes answers 1. fromAPIVersion2 answers 1 only for units at API version 2 or later, so a
    // version 1 unit gets 0. no, and any value outside the three, fall through to the 0 after the
    // switch.
    switch (row->canDo)
    {
    case AUCanDo::yes:
        return 1;
    case AUCanDo::fromAPIVersion2:
        return unit.AudioUnitAPIVersion() >= 2 ? 1 : 0;
    case AUCanDo::no:
        break;
    }
    return 0;
}
} // namespace

// Unpacks a Component Manager parameter block into the unit's host-facing operations. Can-do
// questions are answered first and a close may be deferred. Next come the table lookup, the
// argument count check and the optional lock, and only then is the selector's operation called.
OSStatus AUBase::ComponentEntryDispatch(ComponentParameters* params, AUBase* This)
{
    // Both pointers are dereferenced on every path below, so either one being null ends the call
    // before anything else runs.
    if (params == nullptr || This == nullptr)
        return kAudio_ParamError;
    const ComponentParameters& p = *params;

    // Can-do is answered without the argument check or the lock. When the table has no opinion,
    // ComponentBase gives the answer.
    if (p.what == kComponentCanDoSelect)
    {
        const auto answer = CanDo(*This, params);
        return answer ? *answer : ComponentBase::ComponentEntryDispatch(params, This);
    }
    // A listener that closes the unit it is being told of: the unit goes once the telling is
    // over.
    if (p.what == kComponentCloseSelect && This->mAUMutex != nullptr &&
        This->mAUMutex->DeferTearDown(
            [](void* unit) { AUEntryCatch([&] { return Close(static_cast<AUBase*>(unit)); }); },
            This))
        return noErr;
    // A selector that is missing from the table, or not marked for this road, goes to
    // ComponentBase before any argument is counted or lock taken.
    const AUSelectorRow* row = FindAUSelector(p.what);
    if (row == nullptr || !row->componentManagerRoad)
        return ComponentBase::ComponentEntryDispatch(params, This);
    // The reads below take words up to the row's argumentWords. A block holding fewer is refused
    // with kAudio_ParamError before any argument is read.
    if (!HoldsArguments(p, row->argumentWords))
        return kAudio_ParamError;

    // The unit's mutex is held only for rows that ask for it, and a null mutex is passed
    // otherwise. The locker lives until the switch returns, so it covers the whole operation.
    const CAMutexLocker lock(row->componentManagerLocks ? This->GetMutex() : nullptr);
    switch (p.what)
    {
    case kAudioUnitInitializeSelect:
        return This->DoInitialize();
    case kAudioUnitUninitializeSelect:
        This->DoCleanup();
        return noErr;
    case kAudioUnitGetPropertyInfoSelect:
        return This->GetPropertyInfoForHost(ParameterUInt32(p, 1), ParameterUInt32(p, 2),
                                            ParameterUInt32(p, 3), ParameterPointer<UInt32*>(p, 4),
                                            ParameterPointer<Boolean*>(p, 5));
    case kAudioUnitGetPropertySelect:
        return This->GetPropertyForHost(ParameterUInt32(p, 1), ParameterUInt32(p, 2),
                                        ParameterUInt32(p, 3), ParameterPointer<void*>(p, 4),
                                        ParameterPointer<UInt32*>(p, 5));
    case kAudioUnitSetPropertySelect:
        return This->SetPropertyForHost(ParameterUInt32(p, 1), ParameterUInt32(p, 2),
                                        ParameterUInt32(p, 3), ParameterPointer<const void*>(p, 4),
                                        ParameterUInt32(p, 5));
    // GetParameter takes the value by reference, so a null out-pointer is refused here rather than
    // dereferenced.
    case kAudioUnitGetParameterSelect:
    {
        auto* outValue = ParameterPointer<AudioUnitParameterValue*>(p, 4);
        if (outValue == nullptr)
            return kAudio_ParamError;
        return This->GetParameter(ParameterUInt32(p, 1), ParameterUInt32(p, 2),
                                  ParameterUInt32(p, 3), *outValue);
    }
    case kAudioUnitSetParameterSelect:
        return This->SetParameter(ParameterUInt32(p, 1), ParameterUInt32(p, 2),
                                  ParameterUInt32(p, 3), ParameterFloat32(p, 4),
                                  ParameterUInt32(p, 5));
    // The render time is cleared first, so Reset runs with it already cleared.
    case kAudioUnitResetSelect:
        This->ResetRenderTime();
        return This->Reset(ParameterUInt32(p, 1), ParameterUInt32(p, 2));
    case kAudioUnitAddPropertyListenerSelect:
        return This->AddPropertyListener(ParameterUInt32(p, 1),
                                         ParameterPointer<AudioUnitPropertyListenerProc>(p, 2),
                                         ParameterPointer<void*>(p, 3));
    // The true says the ref con argument was given, so the ref con is passed along as part of what
    // is to be removed.
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return This->RemovePropertyListener(ParameterUInt32(p, 1),
                                            ParameterPointer<AudioUnitPropertyListenerProc>(p, 2),
                                            ParameterPointer<void*>(p, 3), true);
    // RenderForHost refuses a null time stamp or buffer list and substitutes zero flags when the
    // flags pointer is null.
    case kAudioUnitRenderSelect:
        return This->RenderForHost(ParameterPointer<AudioUnitRenderActionFlags*>(p, 1),
                                   ParameterPointer<const AudioTimeStamp*>(p, 2),
                                   ParameterUInt32(p, 3), ParameterUInt32(p, 4),
                                   ParameterPointer<AudioBufferList*>(p, 5));
    case kAudioUnitAddRenderNotifySelect:
        return This->SetRenderNotification(ParameterPointer<AURenderCallback>(p, 1),
                                           ParameterPointer<void*>(p, 2));
    case kAudioUnitRemoveRenderNotifySelect:
        return This->RemoveRenderNotification(ParameterPointer<AURenderCallback>(p, 1),
                                              ParameterPointer<void*>(p, 2));
    // This selector has its own API-version check. A version 1 unit answers badComponentSelector,
    // the same code a selector the unit does not serve would give.
    case kAudioUnitScheduleParametersSelect:
        if (This->mAudioUnitAPIVersion < 2)
            return badComponentSelector;
        return This->ScheduleParameter(ParameterPointer<const AudioUnitParameterEvent*>(p, 1),
                                       ParameterUInt32(p, 2));
    default:
        // The MIDI selectors are served before the dispatch reaches AUBase.
        return ComponentBase::ComponentEntryDispatch(params, This);
    }
}
