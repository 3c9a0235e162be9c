// The property dispatch: the properties the base layer answers itself, with the scope, size and
// element rules of the property table, and everything else handed to the unit's virtual
// operations. Values are read from and written to the caller's memory byte-wise, whatever its
// alignment.
#include "hosts/audio_unit/AUBase.h"

#include "hosts/audio_unit/AUFastDispatch.h"
#include "hosts/audio_unit/AUInputElement.h"
#include "hosts/audio_unit/AUPropertyTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Copies byte-wise out of caller memory, so the source pointer may have any alignment.
template <typename T> T ReadValue(const void* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The byte-wise counterpart of ReadValue for writing into caller memory of any alignment.
template <typename T> void WriteValue(void* data, const T& value)
{
    std::memcpy(data, &value, sizeof value);
}

// Checks a set's data size against the table's rule. For example, with wanted 8, a given 12 passes
// atLeast but fails exactly. none, and any value outside the enum, accepts every size.
bool HasSize(AUSizeRule rule, UInt32 wanted, UInt32 given)
{
    switch (rule)
    {
    case AUSizeRule::exactly:
        return given == wanted;
    case AUSizeRule::atLeast:
        return given >= wanted;
    case AUSizeRule::none:
        break;
    }
    return true;
}
} // namespace

// Reports kAudioUnitErr_InvalidElement when the scope has no element at that index.
OSStatus AUBase::CheckElementExists(AudioUnitScope inScope, AudioUnitElement inElement)
{
    return GetScope(inScope).GetElement(inElement) != nullptr
               ? OSStatus(noErr)
               : OSStatus(kAudioUnitErr_InvalidElement);
}

// An input bus with a connection is never writable, whatever StreamFormatWritable says. Global
// scope asks about output element 0, and every other scope is read-only.
bool AUBase::IsStreamFormatWritable(AudioUnitScope scope, AudioUnitElement element)
{
    switch (scope)
    {
    case kAudioUnitScope_Input:
        return !GetInput(element)->HasConnection() && StreamFormatWritable(scope, element);
    case kAudioUnitScope_Output:
        return StreamFormatWritable(scope, element);
    case kAudioUnitScope_Global:
        return StreamFormatWritable(kAudioUnitScope_Output, 0);
    default:
        return false;
    }
}

//==================================================================================================
// Get-info

OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, UInt32& outDataSize,
                                         bool& outWritable)
{
    // A property the table does not hold, or one whose row lacks the info flag, is left wholly to
    // the unit's own GetPropertyInfo.
    const AUPropertyRow* row = FindAUBaseProperty(inID);
    if (row == nullptr || (row->answers & kAnswersInfo) == 0)
        return GetPropertyInfo(inID, inScope, inElement, outDataSize, outWritable);

    // The render callback property does not exist for API version 1 units.
    if (inID == kAudioUnitProperty_SetRenderCallback && mAudioUnitAPIVersion < 2)
        return kAudioUnitErr_InvalidProperty;
    if (!IsScopeAllowed(row->infoScope, inScope))
        return kAudioUnitErr_InvalidScope;

    // The row gives the default size. The cases below may replace it, or return early with their
    // own outs.
    UInt32 size = row->infoSize;
    switch (inID)
    {
    // The count comes from a query with a null buffer, and the size is count times the 4-byte ID,
    // so 3 parameters give 12. This case returns directly and skips both the writable rule and the
    // element check.
    case kAudioUnitProperty_ParameterList:
    {
        UInt32 count = 0;
        const OSStatus result = GetParameterList(inScope, nullptr, count);
        outDataSize = UInt32(sizeof(AudioUnitParameterID)) * count;
        outWritable = false;
        return result;
    }
    // Fast dispatch is offered only to Component Manager instances, and other instance types see
    // no such property.
    case kAudioUnitProperty_FastDispatch:
        if (mInstanceType != kComponentMgrInstance)
            return kAudioUnitErr_InvalidProperty;
        break;
    // The count comes from a null-table query. A unit reporting zero configurations does not have
    // the property.
    case kAudioUnitProperty_SupportedNumChannels:
    {
        const UInt32 count = SupportedNumChannels(nullptr);
        if (count == 0)
            return kAudioUnitErr_InvalidProperty;
        size = UInt32(sizeof(AUChannelInfo)) * count;
        break;
    }
    // A null out-pointer asks only whether the strings exist. Any error is returned as is, and the
    // table size stands.
    case kAudioUnitProperty_ParameterValueStrings:
        if (const OSStatus result = GetParameterValueStrings(inScope, inElement, nullptr);
            result != noErr)
            return result;
        break;
    // Zero custom UIs means the property is absent, and otherwise the size is one description per
    // UI.
    case kAudioUnitProperty_GetUIComponentList:
    {
        const UInt32 count = GetNumCustomUIComponents();
        if (count == 0)
            return kAudioUnitErr_InvalidProperty;
        size = UInt32(sizeof(ComponentDescription)) * count;
        break;
    }
    // The unit sets the size and writability itself. When no layout is set, the tags decide the
    // code: with tags it is InvalidPropertyValue, and without any it is InvalidProperty.
    case kAudioUnitProperty_AudioChannelLayout:
    {
        outWritable = false;
        outDataSize = GetAudioChannelLayout(inScope, inElement, nullptr, outWritable);
        if (outDataSize != 0)
            return noErr;
        return GetChannelLayoutTags(inScope, inElement, nullptr) != 0
                   ? OSStatus(kAudioUnitErr_InvalidPropertyValue)
                   : OSStatus(kAudioUnitErr_InvalidProperty);
    }
    // Units without tail support do not have the property.
    case kAudioUnitProperty_TailTime:
        if (!SupportsTail())
            return kAudioUnitErr_InvalidProperty;
        break;
    // The preset query with a null out-pointer only checks for presets. Any error it returns stops
    // here.
    case kAudioUnitProperty_FactoryPresets:
        if (const OSStatus result = GetPresets(nullptr); result != noErr)
            return result;
        break;
    case kAudioUnitProperty_SupportedChannelLayoutTags:
    {
        const UInt32 count = GetChannelLayoutTags(inScope, inElement, nullptr);
        if (count == 0)
            return kAudioUnitErr_InvalidProperty;
        size = UInt32(sizeof(AudioChannelLayoutTag)) * count;
        break;
    }
    // The location is copied only to learn whether one exists and is released at once, since info
    // hands back no object.
    case kAudioUnitProperty_IconLocation:
    {
        CFURLRef location = CopyIconLocation();
        if (location == nullptr)
            return kAudioUnitErr_InvalidProperty;
        CFRelease(location);
        break;
    }
    default:
        break;
    }

    // writable for the channelLayout rule is false here.
    outDataSize = size;
    switch (row->writable)
    {
    case AUWritableRule::no:
    case AUWritableRule::channelLayout:
        outWritable = false;
        break;
    case AUWritableRule::yes:
        outWritable = true;
        break;
    case AUWritableRule::streamFormat:
        outWritable = IsStreamFormatWritable(inScope, inElement);
        break;
    case AUWritableRule::busCount:
        outWritable = BusCountWritable(inScope);
        break;
    }
    // The element is checked last, after both outs are written. A missing element therefore still
    // leaves size and writability filled.
    return row->infoElementCheck ? CheckElementExists(inScope, inElement) : OSStatus(noErr);
}

//==================================================================================================
// Get

OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                     AudioUnitElement inElement, void* outData)
{
    // Properties the table does not answer for get go straight to the unit's GetProperty with the
    // caller's buffer.
    const AUPropertyRow* row = FindAUBaseProperty(inID);
    if (row == nullptr || (row->answers & kAnswersGet) == 0)
        return GetProperty(inID, inScope, inElement, outData);

    switch (inID)
    {
    // The slot is nulled before SaveState, so a throw from SaveState leaves the caller a null
    // reference and not old bytes. The state is written back even when the result is an error.
    case kAudioUnitProperty_ClassInfo:
    {
        WriteValue<CFPropertyListRef>(outData, nullptr);
        CFPropertyListRef state = nullptr;
        const OSStatus result = SaveState(&state);
        WriteValue(outData, state);
        return result;
    }
    case kAudioUnitProperty_SampleRate:
        WriteValue(outData, GetStreamFormat(inScope, inElement).mSampleRate);
        return noErr;
    // The count is not used. The caller's buffer is taken to be the size info reported.
    case kAudioUnitProperty_ParameterList:
    {
        UInt32 count = 0;
        return GetParameterList(inScope, static_cast<AudioUnitParameterID*>(outData), count);
    }
    // The caller's bytes are the starting info handed to the unit. The info is written back
    // whatever the result.
    case kAudioUnitProperty_ParameterInfo:
    {
        AudioUnitParameterInfo info = ReadValue<AudioUnitParameterInfo>(outData);
        const OSStatus result = GetParameterInfo(inScope, inElement, info);
        WriteValue(outData, info);
        return result;
    }
    // The element names the selector whose function is wanted. Render needs API version 2, and
    // elements other than the three fall to the unit's GetProperty.
    case kAudioUnitProperty_FastDispatch:
        if (mInstanceType != kComponentMgrInstance)
            return kAudioUnitErr_InvalidProperty;
        switch (inElement)
        {
        case kAudioUnitGetParameterSelect:
            WriteValue<AudioUnitGetParameterProc>(outData, CMgr_AudioUnitBaseGetParameter);
            return noErr;
        case kAudioUnitSetParameterSelect:
            WriteValue<AudioUnitSetParameterProc>(outData, CMgr_AudioUnitBaseSetParameter);
            return noErr;
        case kAudioUnitRenderSelect:
            if (mAudioUnitAPIVersion < 2)
                return kAudioUnitErr_InvalidElement;
            WriteValue<AudioUnitRenderProc>(outData, CMgr_AudioUnitBaseRender);
            return noErr;
        default:
            return GetProperty(inID, inScope, inElement, outData);
        }
    case kAudioUnitProperty_StreamFormat:
        WriteValue<AudioStreamBasicDescription>(outData, GetStreamFormat(inScope, inElement));
        return noErr;
    case kAudioUnitProperty_ElementCount:
        WriteValue(outData, GetScope(inScope).GetNumberOfElements());
        return noErr;
    case kAudioUnitProperty_Latency:
        WriteValue(outData, GetLatency());
        return noErr;
    // With a zero count or a null table nothing is written, yet noErr is returned.
    case kAudioUnitProperty_SupportedNumChannels:
    {
        const AUChannelInfo* table = nullptr;
        const UInt32 count = SupportedNumChannels(&table);
        if (count != 0 && table != nullptr)
            std::memcpy(outData, table, sizeof(AUChannelInfo) * count);
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        WriteValue(outData, GetMaxFramesPerSlice());
        return noErr;
    // The strings pointer is written back even when the query fails, so the caller then sees null
    // or what the unit set.
    case kAudioUnitProperty_ParameterValueStrings:
    {
        CFArrayRef strings = nullptr;
        const OSStatus result = GetParameterValueStrings(inScope, inElement, &strings);
        WriteValue(outData, strings);
        return result;
    }
    case kAudioUnitProperty_GetUIComponentList:
        GetUIComponentDescs(static_cast<ComponentDescription*>(outData));
        return noErr;
    // A zero return from the unit means no layout, which is reported as InvalidProperty.
    case kAudioUnitProperty_AudioChannelLayout:
    {
        bool writable = false;
        return GetAudioChannelLayout(inScope, inElement, static_cast<AudioChannelLayout*>(outData),
                                     writable) != 0
                   ? OSStatus(noErr)
                   : OSStatus(kAudioUnitErr_InvalidProperty);
    }
    case kAudioUnitProperty_TailTime:
        if (!SupportsTail())
            return kAudioUnitErr_InvalidProperty;
        WriteValue(outData, GetTailTime());
        return noErr;
    // Reading takes the error and resets it to noErr in one atomic step. A second read with no
    // render error between them returns noErr.
    case kAudioUnitProperty_LastRenderError:
        WriteValue(outData, mLastRenderError.exchange(noErr));
        return noErr;
    // The slot is nulled before asking, as for ClassInfo.
    case kAudioUnitProperty_FactoryPresets:
    {
        WriteValue<CFArrayRef>(outData, nullptr);
        CFArrayRef presets = nullptr;
        const OSStatus result = GetPresets(&presets);
        WriteValue(outData, presets);
        return result;
    }
    // The name is retained before it is handed out, so the caller owns a reference.
    case kAudioUnitProperty_ContextName:
        if (mContextName == nullptr)
            return kAudioUnitErr_InvalidPropertyValue;
        WriteValue(outData, static_cast<CFStringRef>(CFRetain(mContextName)));
        return noErr;
    case kAudioUnitProperty_HostCallbacks:
        WriteValue(outData, mHostCallbackInfo);
        return noErr;
    // As with the context name, the caller receives a retained reference. A bus without a name
    // gives InvalidPropertyValue.
    case kAudioUnitProperty_ElementName:
    {
        CFStringRef name = GetElement(inScope, inElement)->GetName();
        if (name == nullptr)
            return kAudioUnitErr_InvalidPropertyValue;
        WriteValue(outData, static_cast<CFStringRef>(CFRetain(name)));
        return noErr;
    }
    case kAudioUnitProperty_SupportedChannelLayoutTags:
        return GetChannelLayoutTags(inScope, inElement,
                                    static_cast<AudioChannelLayoutTag*>(outData)) != 0
                   ? OSStatus(noErr)
                   : OSStatus(kAudioUnitErr_InvalidProperty);
    // The caller's bytes carry the clump ID and wanted length. The system clump is refused. If
    // CopyClumpName reports InvalidProperty, the unit's GetProperty gets the caller's buffer,
    // which has not been touched yet.
    case kAudioUnitProperty_ParameterClumpName:
    {
        auto info = ReadValue<AudioUnitParameterNameInfo>(outData);
        if (info.inID == kAudioUnitClumpID_System)
            return kAudioUnitErr_InvalidPropertyValue;
        const OSStatus result =
            CopyClumpName(inScope, info.inID, UInt32(info.inDesiredLength), &info.outName);
        if (result == kAudioUnitErr_InvalidProperty)
            return GetProperty(inID, inScope, inElement, outData);
        WriteValue(outData, info);
        return result;
    }
    case kAudioUnitProperty_PresentPreset:
        WriteValue(outData, mCurrentPreset.CopyRetained());
        return noErr;
    case kAudioUnitProperty_IconLocation:
    {
        CFURLRef location = CopyIconLocation();
        if (location == nullptr)
            return kAudioUnitErr_InvalidProperty;
        WriteValue(outData, location);
        return noErr;
    }
    // The flag is written as a UInt32 holding 0 or 1.
    case kAudioUnitProperty_ShouldAllocateBuffer:
        WriteValue(outData, UInt32(GetIOElement(inScope, inElement)->WillAllocateBuffer()));
        return noErr;
    // The info is zeroed first, so fields the unit leaves alone read as zero.
    case kAudioUnitProperty_ParameterHistoryInfo:
    {
        AudioUnitParameterHistoryInfo info{};
        const OSStatus result = GetParameterHistoryInfo(inScope, inElement, info.updatesPerSecond,
                                                        info.historyDurationInSeconds);
        WriteValue(outData, info);
        return result;
    }
    case kAUBaseProperty_LastRenderSampleTime:
        WriteValue(outData, CurrentRenderSampleTime());
        return noErr;
    default:
        return GetProperty(inID, inScope, inElement, outData);
    }
}

//==================================================================================================
// Set

OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                     AudioUnitElement inElement, const void* inData,
                                     UInt32 inDataSize)
{
    // A property the table does not answer for set goes to the unit, and listeners are told only
    // when the unit reports success.
    const AUPropertyRow* row = FindAUBaseProperty(inID);
    if (row == nullptr || (row->answers & kAnswersSet) == 0)
    {
        const OSStatus result = SetProperty(inID, inScope, inElement, inData, inDataSize);
        if (result == noErr)
            PropertyChanged(inID, inScope, inElement);
        return result;
    }

    // Scope first, then the element check if the row asks for one.
    const auto checkPlace = [&]() -> OSStatus
    {
        if (!IsScopeAllowed(row->setScope, inScope))
            return kAudioUnitErr_InvalidScope;
        return row->setElementCheck ? CheckElementExists(inScope, inElement) : OSStatus(noErr);
    };
    // The row decides which check comes first. With a wrong scope and a wrong size, a place-first
    // row answers InvalidScope and a size-first row answers InvalidPropertyValue.
    if (row->placeBeforeSize)
        if (const OSStatus result = checkPlace(); result != noErr)
            return result;
    if (!HasSize(row->setSizeRule, row->setSize, inDataSize))
        return kAudioUnitErr_InvalidPropertyValue;
    if (!row->placeBeforeSize)
        if (const OSStatus result = checkPlace(); result != noErr)
            return result;

    switch (inID)
    {
    // The state is handed on as is; RestoreState owns what happens with it.
    case kAudioUnitProperty_ClassInfo:
        return RestoreState(ReadValue<CFPropertyListRef>(inData));
    case kAudioUnitProperty_MakeConnection:
        return SetConnection(ReadValue<AudioUnitConnection>(inData));
    // Only the rate is replaced. The other fields come from the current format, and the result
    // takes the full stream-format path.
    case kAudioUnitProperty_SampleRate:
    {
        CAStreamBasicDescription format = GetStreamFormat(inScope, inElement);
        format.mSampleRate = ReadValue<Float64>(inData);
        return SetStreamFormatProperty(inScope, inElement, format);
    }
    case kAudioUnitProperty_StreamFormat:
    {
        // The fields before the reserved word; a host may leave the word out.
        AudioStreamBasicDescription format{};
        std::memcpy(&format, inData, offsetof(AudioStreamBasicDescription, mReserved));
        return SetStreamFormatProperty(inScope, inElement, format);
    }
    // Bus counts are checked for writability here, and listeners are told only after SetBusCount
    // succeeds.
    case kAudioUnitProperty_ElementCount:
    {
        if (!BusCountWritable(inScope))
            return kAudioUnitErr_PropertyNotWritable;
        if (const OSStatus result = SetBusCount(inScope, ReadValue<UInt32>(inData));
            result != noErr)
            return result;
        PropertyChanged(inID, inScope, inElement);
        return noErr;
    }
    // Gated by CanSetMaxFrames. No PropertyChanged is raised in this case.
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (const OSStatus result = CanSetMaxFrames(); result != noErr)
            return result;
        SetMaxFramesPerSlice(ReadValue<UInt32>(inData));
        return noErr;
    case kAudioUnitProperty_SetExternalBuffer:
        return SetExternalBuffer(inScope, inElement, ReadValue<AudioUnitExternalBuffer>(inData));
    case kAudioUnitProperty_AudioChannelLayout:
    {
        // The description count is read only once the header is known to be there.
        const auto descriptions =
            ReadValue<UInt32>(static_cast<const Byte*>(inData) +
                              offsetof(AudioChannelLayout, mNumberChannelDescriptions));
        // Counted in 64 bits, so no count wraps the size round.
        if (inDataSize < AudioChannelLayoutBytes(descriptions))
            return kAudioUnitErr_InvalidPropertyValue;
        if (const OSStatus result = SetAudioChannelLayout(
                inScope, inElement, static_cast<const AudioChannelLayout*>(inData));
            result != noErr)
            return result;
        PropertyChanged(inID, inScope, inElement);
        return noErr;
    }
    // Same API-version rule as in get-info. The property ID travels with the callback.
    case kAudioUnitProperty_SetRenderCallback:
    {
        if (mAudioUnitAPIVersion < 2)
            return kAudioUnitErr_InvalidProperty;
        const auto callback = ReadValue<AURenderCallbackStruct>(inData);
        return SetInputCallback(inID, inElement, callback.inputProc, callback.inputProcRefCon);
    }
    // The new name is retained before the old one is released. Setting the same object again
    // therefore never drops its count to zero between the two steps. Listeners hear of it in
    // global scope, whatever scope was given.
    case kAudioUnitProperty_ContextName:
    {
        const auto name = ReadValue<CFStringRef>(inData);
        if (name != nullptr)
            CFRetain(name);
        if (mContextName != nullptr)
            CFRelease(mContextName);
        mContextName = name;
        PropertyChanged(inID, kAudioUnitScope_Global, inElement);
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks:
        return SetHostCallbacks(inElement, inData, inDataSize);
    case kAudioUnitProperty_ElementName:
        GetElement(inScope, inElement)->SetName(ReadValue<CFStringRef>(inData));
        PropertyChanged(inID, inScope, inElement);
        return noErr;
    case kAudioUnitProperty_PresentPreset:
        return SetPresentPreset(inElement, ReadValue<AUPreset>(inData));
    // Refused once initialized. Any nonzero value counts as true.
    case kAudioUnitProperty_ShouldAllocateBuffer:
        if (IsInitialized())
            return kAudioUnitErr_Initialized;
        GetIOElement(inScope, inElement)->SetWillAllocateBuffer(ReadValue<UInt32>(inData) != 0);
        return noErr;
    // A property the table marks for set but this switch does not handle is refused as invalid.
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Validation comes before everything else. A format equal to the current one succeeds even on a
// bus that is not writable, so only a real change needs writability. ChangeStreamFormat receives
// both the old and the new format.
OSStatus AUBase::SetStreamFormatProperty(AudioUnitScope inScope, AudioUnitElement inElement,
                                         const CAStreamBasicDescription& inNewFormat)
{
    if (!ValidFormat(inScope, inElement, inNewFormat))
        return kAudioUnitErr_FormatNotSupported;
    // A copy: the change below overwrites what the reference points at.
    const CAStreamBasicDescription current = GetStreamFormat(inScope, inElement);
    if (current.IsEqual(inNewFormat, false))
        return noErr;
    if (!IsStreamFormatWritable(inScope, inElement))
        return kAudioUnitErr_PropertyNotWritable;
    return ChangeStreamFormat(inScope, inElement, current, inNewFormat);
}

// At most the struct's size is taken. The comparison covers only the bytes given, and every byte
// past them is zeroed. A caller giving half the struct thus clears the second half, and listeners
// are told only if the given half differed.
OSStatus AUBase::SetHostCallbacks(AudioUnitElement inElement, const void* inData, UInt32 inDataSize)
{
    const size_t given = std::min<size_t>(inDataSize, sizeof mHostCallbackInfo);
    const bool changed = std::memcmp(&mHostCallbackInfo, inData, given) != 0;
    mHostCallbackInfo = HostCallbackInfo{};
    std::memcpy(&mHostCallbackInfo, inData, given);
    if (changed)
        PropertyChanged(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, inElement);
    return noErr;
}

// A non-negative number picks a factory preset. A negative one is a custom preset and needs a
// name. Listeners are told only on success.
OSStatus AUBase::SetPresentPreset(AudioUnitElement inElement, const AUPreset& inPreset)
{
    OSStatus result;
    if (inPreset.presetNumber >= 0)
        result = NewFactoryPresetSet(inPreset);
    else if (inPreset.presetName == nullptr)
        return kAudioUnitErr_InvalidPropertyValue;
    else
        result = NewCustomPresetSet(inPreset);
    if (result == noErr)
        PropertyChanged(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, inElement);
    return result;
}

// The unit must be initialized. The buffer's address must be a multiple of 16, so one ending in 8
// is refused. Any scope other than input is treated as output.
OSStatus AUBase::SetExternalBuffer(AudioUnitScope inScope, AudioUnitElement inElement,
                                   const AudioUnitExternalBuffer& inBuffer)
{
    if (!IsInitialized())
        return kAudioUnitErr_Uninitialized;
    if (reinterpret_cast<uintptr_t>(inBuffer.buffer) % 16 != 0)
        return kAudio_ParamError;
    const AudioUnitScope busScope =
        inScope == kAudioUnitScope_Input ? kAudioUnitScope_Input : kAudioUnitScope_Output;
    GetIOElement(busScope, inElement)->UseExternalBuffer(inBuffer);
    return noErr;
}

//==================================================================================================
// Remove

OSStatus AUBase::DispatchRemovePropertyValue(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                             AudioUnitElement inElement)
{
    switch (inID)
    {
    // Only global scope is accepted. Listeners are told only when the callbacks were not already
    // all zero.
    case kAudioUnitProperty_HostCallbacks:
    {
        if (inScope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        static constexpr HostCallbackInfo kNone{};
        if (std::memcmp(&mHostCallbackInfo, &kNone, sizeof kNone) != 0)
        {
            mHostCallbackInfo = kNone;
            PropertyChanged(inID, kAudioUnitScope_Global, inElement);
        }
        return noErr;
    }
    // The name is dropped without telling listeners.
    case kAudioUnitProperty_ContextName:
        if (mContextName != nullptr)
            CFRelease(mContextName);
        mContextName = nullptr;
        return noErr;
    case kAudioUnitProperty_AudioChannelLayout:
        if (const OSStatus result = RemoveAudioChannelLayout(inScope, inElement); result != noErr)
            return result;
        PropertyChanged(inID, inScope, inElement);
        return noErr;
    // Every other removal is the unit's to handle.
    default:
        return RemovePropertyValue(inID, inScope, inElement);
    }
}

//==================================================================================================
// The unit's own defaults

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32&,
                                 bool&)
{
    // The four defaults below are what a unit that overrides nothing answers.
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*,
                             UInt32)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::RemovePropertyValue(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
{
    // Removal answers InvalidPropertyValue, unlike the three defaults above, which answer
    // InvalidProperty.
    return kAudioUnitErr_InvalidPropertyValue;
}

//==================================================================================================
// Listeners

OSStatus AUBase::AddPropertyListener(AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                     void* inProcRefCon)
{
    // A null procedure is refused. Duplicates are left to the listener list.
    if (inProc == nullptr)
        return kAudio_ParamError;
    mPropertyListeners.Add({inID, inProc, inProcRefCon});
    return noErr;
}

OSStatus AUBase::RemovePropertyListener(AudioUnitPropertyID inID,
                                        AudioUnitPropertyListenerProc inProc, void* inProcRefCon,
                                        bool refConSpecified)
{
    // Always noErr, whether or not a matching listener was found.
    mPropertyListeners.Remove(inID, inProc, inProcRefCon, refConSpecified);
    return noErr;
}

void AUBase::PropertyChanged(AudioUnitPropertyID inID, AudioUnitScope inScope,
                             AudioUnitElement inElement)
{
    // Inside a host call that holds the unit's mutex the listeners are told once the call has
    // let it go: they may call this unit or another one, or wait for a thread that does.
    if (mAUMutex != nullptr && mAUMutex->Defer({TellListeners, this, inID, inScope, inElement}))
        return;
    // Reached when there is no mutex or Defer declined, so listeners are told at once.
    TellListeners(this, inID, inScope, inElement);
}

// Takes the unit as void* so that it can be queued by Defer. The mutex's closing state is passed,
// or null when there is no mutex.
void AUBase::TellListeners(void* unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                           AudioUnitElement inElement)
{
    auto& self = *static_cast<AUBase*>(unit);
    self.mPropertyListeners.Notify(self.mComponentInstance, inID, inScope, inElement,
                                   self.mAUMutex != nullptr ? &self.mAUMutex->Closing() : nullptr);
}
