// Construction and destruction, elements, the initialise / clean-up cycle and the buffers, stream
// formats, buses, connections and channel layouts.
#include "hosts/audio_unit/AUBase.h"

#include "hosts/audio_unit/AUInputElement.h"
#include "hosts/audio_unit/AUPresetKeys.h"
#include "hosts/audio_unit/AUStatus.h"
#include "hosts/audio_unit/CAAudioChannelLayout.h"

#include <algorithm>
#include <cstring>

// Only records the bus counts. The input, output and group elements are made later by
// CreateElements, which PostConstructor calls. The present preset starts as number -1 with the
// untitled name.
AUBase::AUBase(AudioComponentInstance inInstance, UInt32 numInputElements, UInt32 numOutputElements,
               UInt32 numGroupElements)
    : ComponentBase(inInstance), mInitNumInputEls(numInputElements),
      mInitNumOutputEls(numOutputElements), mInitNumGroupEls(numGroupElements),
      mCurrentPreset(AUPreset{-1, AUPresetKeys::Get().untitled})
{
    // Sets the last rendered sample time to -1, so that the first render is never taken for a
    // repeat of an earlier one.
    ResetRenderTime();
    mAudioUnitAPIVersion = 2;
    // No listener can exist yet: the notice reaches nobody.
    AUBase::SetMaxFramesPerSlice(kDefaultMaxFramesPerSlice);
    // The global scope gets its one element here, before any bus exists.
    Globals().Initialize(this, kAudioUnitScope_Global, 1);
}

AUBase::~AUBase()
{
    // CFRelease must not be given null, so the context name is released only when one was set.
    if (mContextName != nullptr)
        CFRelease(mContextName);
}

//==================================================================================================
// Elements

std::unique_ptr<AUElement> AUBase::CreateElement(AudioUnitScope scope, AudioUnitElement)
{
    // The kind of element follows from the scope alone; the element number is ignored.
    switch (scope)
    {
    case kAudioUnitScope_Global:
    case kAudioUnitScope_Group:
    case kAudioUnitScope_Part:
        return std::make_unique<AUElement>(*this);
    case kAudioUnitScope_Input:
        return std::make_unique<AUInputElement>(*this);
    case kAudioUnitScope_Output:
        return std::make_unique<AUOutputElement>(*this);
    // Any other scope number, extended scopes included, throws kAudioUnitErr_InvalidScope instead
    // of answering null.
    default:
        ThrowStatus(kAudioUnitErr_InvalidScope);
    }
}

void AUBase::CreateElements()
{
    // ReallocateBuffers calls this on every initialisation. Without the guard, the scopes would be
    // initialised again with the construction-time counts.
    if (mElementsCreated)
        return;
    Inputs().Initialize(this, kAudioUnitScope_Input, mInitNumInputEls);
    Outputs().Initialize(this, kAudioUnitScope_Output, mInitNumOutputEls);
    Groups().Initialize(this, kAudioUnitScope_Group, mInitNumGroupEls);
    // The hook runs after the built-in scopes are filled, so a class can rely on them there.
    CreateExtendedElements();
    mElementsCreated = true;
}

AUScope& AUBase::GetScope(AudioUnitScope inScope)
{
    // Global (0), input (1), output (2) and group (3) index mScopes directly. Part (4) and higher
    // go through GetScopeExtended, and a null answer is refused by throwing.
    if (inScope <= kAudioUnitScope_Group)
        return mScopes[inScope];
    AUScope* extended = GetScopeExtended(inScope);
    if (extended == nullptr)
        ThrowStatus(kAudioUnitErr_InvalidScope);
    return *extended;
}

AUElement* AUBase::GetElement(AudioUnitScope inScope, AudioUnitElement inElement)
{
    return GetScope(inScope).SafeGetElement(inElement);
}

AUIOElement* AUBase::GetIOElement(AudioUnitScope inScope, AudioUnitElement inElement)
{
    return GetScope(inScope).GetIOElement(inElement);
}

AUInputElement* AUBase::GetInput(AudioUnitElement inElement)
{
    // The cast gives null when the element is not an AUInputElement. That null becomes
    // kAudioUnitErr_InvalidElement, so callers never receive a null input.
    auto* input = dynamic_cast<AUInputElement*>(Inputs().SafeGetElement(inElement));
    if (input == nullptr)
        ThrowStatus(kAudioUnitErr_InvalidElement);
    return input;
}

AUOutputElement* AUBase::GetOutput(AudioUnitElement inElement)
{
    auto* output = dynamic_cast<AUOutputElement*>(Outputs().SafeGetElement(inElement));
    if (output == nullptr)
        ThrowStatus(kAudioUnitErr_InvalidElement);
    return output;
}

//==================================================================================================
// Lifecycle

/** Counts the change in and out, also when it fails, and frees what it retired once no render
    holds it. */
class AUBase::LifecycleChange
{
public:
    // The first increment makes the count odd while the change runs.
    explicit LifecycleChange(AUBase& unit) : mUnit(unit) { mUnit.mLifecycleChanges.fetch_add(1); }
    ~LifecycleChange()
    {
        // The second increment makes the count even again, also after an early return or a throw.
        // Example: a render begins at count 4; a clean-up takes it to 5, then 6;
        // RenderStateIsCurrent then sees 6 ≠ 4 and treats what the render found as stale.
        mUnit.mLifecycleChanges.fetch_add(1);
        // Runs after the count is even again, freeing what the change retired once no render holds
        // it.
        mUnit.mRetirement->FreeRetired();
    }

    // A copy would count the change twice more when destroyed.
    LifecycleChange(const LifecycleChange&) = delete;
    LifecycleChange& operator=(const LifecycleChange&) = delete;

private:
    AUBase& mUnit;
};

OSStatus AUBase::DoInitialize()
{
    // A repeated initialise only frees retired memory. It runs Initialize no second time and does
    // not touch the lifecycle count.
    if (IsInitialized())
    {
        mRetirement->FreeRetired();
        return noErr;
    }
    // Taken before Initialize, so a render that overlaps any part of it sees an odd count.
    const LifecycleChange change(*this);
    // On failure, mInitialized and mHasBegunInitializing stay false and no buffers are allocated;
    // the status goes back unchanged.
    if (const OSStatus result = Initialize(); result != noErr)
        return result;
    // Reserving here keeps later event scheduling from allocating in the usual case.
    if (CanScheduleParameters() && mParamList.capacity() < kInitialParameterEventRoom)
        mParamList.reserve(kInitialParameterEventRoom);
    mHasBegunInitializing = true;
    // Sizes every bus buffer for the current maximum frames per slice, creating the elements first
    // if needed.
    ReallocateBuffers();
    // A render that sees the unit initialised sees its buffers.
    mInitialized.store(true, std::memory_order_seq_cst);
    return noErr;
}

void AUBase::DoCleanup()
{
    // Nothing a render in flight holds is freed here: it is retired, and freed once no render
    // is in flight, on this thread or a later host call's.
    const LifecycleChange change(*this);
    // The class's Cleanup runs only after a successful initialise. The buffers are released
    // regardless, and DeallocateIOBuffers does nothing when none exist.
    if (IsInitialized())
        Cleanup();
    DeallocateIOBuffers();
    ResetRenderTime();
    mInitialized.store(false, std::memory_order_seq_cst);
    mHasBegunInitializing = false;
}

void AUBase::PreDestructor()
{
    // Notices another thread is still giving reach into the unit.
    const CAMutexLocker lock(mAUMutex, CAMutexLocker::Teardown{});
    DoCleanup();
}

// Scope and element are ignored. Forgetting the last sample time lets a render at that same time
// run again rather than being skipped.
OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement)
{
    ResetRenderTime();
    return noErr;
}

void AUBase::ResetRenderTime()
{
    mCurrentRenderSampleTime.store(-1.0, std::memory_order_relaxed);
}

void AUBase::ReallocateBuffers()
{
    CreateElements();
    // Outputs first, then inputs; each I/O element allocates its own buffer.
    for (AUScope* scope : {&Outputs(), &Inputs()})
        for (UInt32 i = 0; i < scope->GetNumberOfElements(); ++i)
            scope->GetIOElement(i)->AllocateBuffer();
    // Recorded so that SetMaxFramesPerSlice knows it must resize and DeallocateIOBuffers knows
    // there is something to free.
    mBuffersAllocated = true;
}

void AUBase::DeallocateIOBuffers()
{
    if (!mBuffersAllocated)
        return;
    for (AUScope* scope : {&Outputs(), &Inputs()})
        for (UInt32 i = 0; i < scope->GetNumberOfElements(); ++i)
            scope->GetIOElement(i)->DeallocateBuffer();
    mBuffersAllocated = false;
}

void AUBase::SetMaxFramesPerSlice(UInt32 nFrames)
{
    // Stored before reallocating, because the buffers take their size from it.
    mMaxFramesPerSlice.store(nFrames, std::memory_order_relaxed);
    // Buffers that already exist are resized to the new count at once. Before initialisation only
    // the value changes.
    if (mBuffersAllocated)
        ReallocateBuffers();
    PropertyChanged(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0);
}

OSStatus AUBase::CanSetMaxFrames() const
{
    // The frame count may be changed only while the unit is not initialised.
    return IsInitialized() ? OSStatus(kAudioUnitErr_Initialized) : OSStatus(noErr);
}

//==================================================================================================
// Stream formats and buses

UInt32 AUBase::SupportedNumChannels(const AUChannelInfo**)
{
    // The base class offers no channel configurations and leaves the out pointer untouched.
    return 0;
}

bool AUBase::ValidFormat(AudioUnitScope, AudioUnitElement, const CAStreamBasicDescription& format)
{
    if (format.mFormatID != kAudioFormatLinearPCM || format.mFramesPerPacket != 1 ||
        format.mBytesPerPacket != format.mBytesPerFrame)
        return false;
    if ((format.mFormatFlags & kAudioFormatFlagIsFloat) == 0)
        return false;
    const bool nonInterleaved = (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0;
    // Version 1 speaks interleaved, version 2 non-interleaved; one channel is both.
    if (format.mChannelsPerFrame > 1 && nonInterleaved != (mAudioUnitAPIVersion != 1))
        return false;
    // Only native-endian 32-bit samples pass.
    if ((format.mFormatFlags & kAudioFormatFlagIsBigEndian) != 0 || format.mBitsPerChannel != 32)
        return false;
    // Example: interleaved stereo needs 4 × 2 = 8 bytes per frame. A non-interleaved frame holds
    // one channel per buffer, so it needs 4 bytes whatever the channel count.
    const UInt64 frameBytes = nonInterleaved ? 4 : 4 * UInt64(format.mChannelsPerFrame);
    return format.mBytesPerFrame == frameBytes;
}

AUIOElement& AUBase::StreamFormatElement(AudioUnitScope inScope, AudioUnitElement inElement)
{
    switch (inScope)
    {
    case kAudioUnitScope_Global:
        // The global scope has no format of its own and answers output bus 0's format.
        return *Outputs().GetIOElement(0);
    case kAudioUnitScope_Input:
    case kAudioUnitScope_Output:
        return *GetScope(inScope).GetIOElement(inElement);
    default:
        ThrowStatus(kAudioUnitErr_InvalidScope);
    }
}

const CAStreamBasicDescription& AUBase::GetStreamFormat(AudioUnitScope inScope,
                                                        AudioUnitElement inElement)
{
    return StreamFormatElement(inScope, inElement).GetStreamFormat();
}

OSStatus AUBase::ChangeStreamFormat(AudioUnitScope inScope, AudioUnitElement inElement,
                                    const CAStreamBasicDescription&,
                                    const CAStreamBasicDescription& inNewFormat)
{
    AUIOElement& element = StreamFormatElement(inScope, inElement);
    // A copy, because the set below replaces what the element's reference shows.
    const CAStreamBasicDescription previous = element.GetStreamFormat();
    try
    {
        element.SetStreamFormat(inNewFormat);
    }
    catch (...)
    {
        // A set whose buffer cannot be had changes nothing: the plain set publishes the
        // previous format again, without a buffer to allocate.
        element.AUIOElement::SetStreamFormat(previous);
        // The original failure goes on to the caller, and the listeners are not told.
        throw;
    }
    // Reached only after a successful set. The inPrevFormat argument is unused; the element's own
    // format served as the previous one.
    PropertyChanged(kAudioUnitProperty_StreamFormat, inScope, inElement);
    return noErr;
}

OSStatus AUBase::SetBusCount(AudioUnitScope inScope, UInt32 inCount)
{
    // The bus count is fixed while initialised, since the buffers were allocated for the present
    // buses.
    if (IsInitialized())
        return kAudioUnitErr_Initialized;
    // GetScope throws for an unknown scope before any count changes.
    GetScope(inScope).SetNumberOfElements(inCount);
    return noErr;
}

OSStatus AUBase::SetConnection(const AudioUnitConnection& inConnection)
{
    // A missing input is refused before the source is asked.
    GetInput(inConnection.destInputNumber);
    // With a null source unit this stays the plain connection, and it is connected without any
    // format being set.
    AUInputElement::ConnectedSource source{inConnection};
    if (inConnection.sourceAudioUnit != nullptr)
    {
        CAStreamBasicDescription sourceFormat;
        UInt32 size = sizeof sourceFormat;
        OSStatus result;
        {
            // The mutex is let go only for this block and taken again when the releaser is
            // destroyed.
            const CAMutexReleaser askingTheSource(mAUMutex);
            result = AudioUnitGetProperty(inConnection.sourceAudioUnit,
                                          kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output,
                                          inConnection.sourceOutputNumber, &sourceFormat, &size);
            if (result == noErr)
                source = AUInputElement::AskSource(inConnection);
        }
        // Returned only after the mutex is held again.
        if (result != noErr)
            return result;
        // From here to the connection nothing lets the mutex go: a connection made on another
        // thread meanwhile stands, with its own format, and this one is checked against it.
        result =
            DispatchSetProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input,
                                inConnection.destInputNumber, &sourceFormat, sizeof sourceFormat);
        if (result != noErr)
            return result;
    }
    // Looked up again: others had the unit while the source was asked.
    GetInput(inConnection.destInputNumber)->Connect(source);
    // Listeners hear of the connection on the destination input.
    PropertyChanged(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input,
                    inConnection.destInputNumber);
    return noErr;
}

OSStatus AUBase::SetInputCallback(UInt32 inPropertyID, AudioUnitElement inElement,
                                  AURenderCallback inProc, void* inRefCon)
{
    // GetInput throws for a missing input before anything is stored.
    GetInput(inElement)->SetInputCallback(inProc, inRefCon);
    // The caller's property id is passed on, so the listeners of whichever property set the
    // callback are told.
    PropertyChanged(inPropertyID, kAudioUnitScope_Input, inElement);
    return noErr;
}

//==================================================================================================
// Channel layouts

UInt32 AUBase::GetChannelLayoutTags(AudioUnitScope scope, AudioUnitElement element,
                                    AudioChannelLayoutTag* outLayoutTags)
{
    // A null out pointer asks only for the count, as SetAudioChannelLayout does below.
    return GetIOElement(scope, element)->GetChannelLayoutTags(outLayoutTags);
}

UInt32 AUBase::GetAudioChannelLayout(AudioUnitScope scope, AudioUnitElement element,
                                     AudioChannelLayout* outLayoutPtr, bool& outWritable)
{
    // Passed through a Boolean both ways, so the element sees the caller's starting value and the
    // caller gets a plain bool back.
    Boolean writable = outWritable;
    const UInt32 size = GetIOElement(scope, element)->GetAudioChannelLayout(outLayoutPtr, writable);
    outWritable = writable != 0;
    return size;
}

OSStatus AUBase::SetAudioChannelLayout(AudioUnitScope scope, AudioUnitElement element,
                                       const AudioChannelLayout* inLayout)
{
    AUIOElement* ioElement = GetIOElement(scope, element);
    // A null layout, or one whose channel count differs from the bus's stream format, is an
    // invalid value.
    if (inLayout == nullptr || ioElement->GetStreamFormat().mChannelsPerFrame !=
                                   CAAudioChannelLayout::NumberChannels(*inLayout))
        return kAudioUnitErr_InvalidPropertyValue;
    // The tags are fetched in two passes: the count with a null buffer, then the tags into a
    // vector of that size. An element without tags has no settable layout.
    const UInt32 count = GetChannelLayoutTags(scope, element, nullptr);
    if (count == 0)
        return kAudioUnitErr_InvalidProperty;
    std::vector<AudioChannelLayoutTag> tags(count);
    GetChannelLayoutTags(scope, element, tags.data());
    const bool supported =
        std::any_of(tags.begin(), tags.end(),
                    [&](AudioChannelLayoutTag tag)
                    {
                        // A tag matches the given layout's tag. Alternatively, the element lists
                        // UseChannelDescriptions, which accepts any layout. Example: tags {Stereo}
                        // accept a Stereo layout and refuse Quadraphonic.
                        return tag == inLayout->mChannelLayoutTag ||
                               tag == kAudioChannelLayoutTag_UseChannelDescriptions;
                    });
    return supported ? ioElement->SetAudioChannelLayout(*inLayout)
                     : OSStatus(kAudioUnitErr_InvalidPropertyValue);
}

OSStatus AUBase::RemoveAudioChannelLayout(AudioUnitScope scope, AudioUnitElement element)
{
    AUIOElement* ioElement = GetIOElement(scope, element);
    Boolean writable = false;
    // A size of 0 means the element has no layout, so there is nothing to remove and the answer is
    // success.
    if (ioElement->GetAudioChannelLayout(nullptr, writable) == 0)
        return noErr;
    return ioElement->RemoveAudioChannelLayout();
}
