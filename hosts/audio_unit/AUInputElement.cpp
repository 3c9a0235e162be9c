/*
 * Keeps track of where an input bus gets its audio, and pulls that audio during a render. Each
 * change of input (a connection, a host callback or nothing) builds a whole new source record and
 * publishes it with one atomic exchange. The record it replaces goes to the unit's retirement, so
 * a render still reading it keeps it valid. PullInput loads the record once and renders through
 * the connection's fast function, through AudioUnitRender or through the callback. It then checks
 * that the input is still there and that the list it got back is whole. Setting a connection asks
 * the source for its fast function with the unit's mutex let go, then publishes.
 */
#include "hosts/audio_unit/AUInputElement.h"

#include "hosts/audio_unit/AUBase.h"
#include "hosts/audio_unit/CAMutex.h"

#include <memory>

AUInputElement::AUInputElement(AUBase& audioUnit) : AUIOElement(audioUnit) {}

AUInputElement::~AUInputElement()
{
    // The record still published belongs to the element and is deleted here directly; the records
    // replaced earlier were handed to the retirement.
    delete mSource.load();
}

AUInputElement::EInputType AUInputElement::InputType() const
{
    const SourceRecord* source = mSource.load();
    // Having no record means having no input: Disconnect publishes null rather than a record of
    // kind kNoInput.
    return source != nullptr ? source->value.mInputType : kNoInput;
}

bool AUInputElement::Source::operator==(const Source& other) const
{
    // Every field is compared, the pointers by identity. A callback set again with other user
    // data, or a connection to another output number, therefore counts as a new source and is
    // published.
    return mInputType == other.mInputType && mInputProc == other.mInputProc &&
           mInputProcRefCon == other.mInputProcRefCon &&
           mConnection.sourceAudioUnit == other.mConnection.sourceAudioUnit &&
           mConnection.sourceOutputNumber == other.mConnection.sourceOutputNumber &&
           mConnection.destInputNumber == other.mConnection.destInputNumber &&
           mConnRenderProc == other.mConnRenderProc &&
           mConnInstanceStorage == other.mConnInstanceStorage;
}

void AUInputElement::Publish(std::unique_ptr<SourceRecord> source)
{
    // The same source again stays: a set repeated from every render would otherwise retire a
    // record each time.
    const SourceRecord* const current = mSource.load();
    // Only two equal records keep the current one; a null replacing a null still goes through the
    // exchange.
    if (current != nullptr && source != nullptr && current->value == source->value)
        return;
    // A render that is pulling from the old source keeps it until the render is over.
    mAudioUnit.GetRetirement().Retire(mSource.exchange(source.release()));
}

OSStatus AUInputElement::SetStreamFormat(const CAStreamBasicDescription& format)
{
    const OSStatus result = AUIOElement::SetStreamFormat(format);
    // Samples are allocated again only for a format the base accepted; after a refusal the old
    // buffer stays.
    if (result == noErr)
        AllocateBuffer();
    return result;
}

AUInputElement::ConnectedSource AUInputElement::AskSource(const AudioUnitConnection& connection)
{
    ConnectedSource source{connection};
    AudioUnitRenderProc renderProc = nullptr;
    // size goes in and comes back: the property must answer with exactly one pointer's bytes
    // before the function is used.
    UInt32 size = sizeof renderProc;
    const OSStatus result =
        AudioUnitGetProperty(connection.sourceAudioUnit, kAudioUnitProperty_FastDispatch,
                             kAudioUnitScope_Global, kAudioUnitRenderSelect, &renderProc, &size);
    // The fast function takes the source's storage in place of its handle: without storage
    // the source is rendered through AudioUnitRender.
    void* storage =
        result == noErr && size == sizeof renderProc && renderProc != nullptr
            ? ComponentBase::CMgr_GetComponentInstanceStorage(connection.sourceAudioUnit)
            : nullptr;
    // A function without storage is dropped too, so renderProc and instanceStorage are set
    // together or not at all.
    if (storage != nullptr)
    {
        source.renderProc = renderProc;
        source.instanceStorage = storage;
    }
    return source;
}

void AUInputElement::SetConnection(const AudioUnitConnection& connection)
{
    if (connection.sourceAudioUnit == nullptr)
    {
        Disconnect();
        return;
    }
    ConnectedSource source;
    {
        // AskSource calls into the source unit, so the unit's mutex is let go for the call and
        // taken back when this scope ends.
        const CAMutexReleaser askingTheSource(mAudioUnit.GetMutex());
        source = AskSource(connection);
    }
    // Connect runs with the mutex held again. It checks for a null source itself, so it can also
    // be called directly with an answer from AskSource.
    Connect(source);
}

void AUInputElement::Connect(const ConnectedSource& connected)
{
    if (connected.connection.sourceAudioUnit == nullptr)
    {
        Disconnect();
        return;
    }
    auto source = std::make_unique<SourceRecord>();
    source->value.mInputType = kFromConnection;
    source->value.mConnection = connected.connection;
    source->value.mConnRenderProc = connected.renderProc;
    source->value.mConnInstanceStorage = connected.instanceStorage;
    Publish(std::move(source));
    // The buffer is allocated after the publish because NeedsBufferSpace answers from the
    // published kind: a connection needs no samples of its own.
    AllocateBuffer();
}

void AUInputElement::SetInputCallback(AURenderCallback proc, void* refCon)
{
    if (proc == nullptr)
    {
        Disconnect();
        return;
    }
    auto source = std::make_unique<SourceRecord>();
    source->value.mInputType = kFromCallback;
    source->value.mInputProc = proc;
    source->value.mInputProcRefCon = refCon;
    Publish(std::move(source));
    // This is allocated after publishing, so NeedsBufferSpace already sees a callback input.
    AllocateBuffer();
}

void AUInputElement::Disconnect()
{
    Publish(nullptr);
    if (!mAudioUnit.IsInitialized())
        mIOBuffer.Deallocate();
}

bool AUInputElement::DeliveredWholeBuffers(const AudioBufferList& list,
                                           const CAStreamBasicDescription& format,
                                           UInt32 frames) const
{
    if (list.mNumberBuffers != format.NumberChannelStreams())
        return false;
    // UInt64 keeps the product from wrapping. For example, 512 frames of 8 bytes each need 4096
    // bytes, so a buffer reporting 4000 fails.
    const UInt64 bytesNeeded = UInt64(frames) * format.mBytesPerFrame;
    for (UInt32 i = 0; i < list.mNumberBuffers; ++i)
    {
        const AudioBuffer& buffer = list.mBuffers[i];
        // A null data pointer passes only when no bytes are needed, as with zero frames.
        if (buffer.mDataByteSize < bytesNeeded || (buffer.mData == nullptr && bytesNeeded != 0))
            return false;
    }
    return true;
}

OSStatus AUInputElement::PullInput(AudioUnitRenderActionFlags& ioActionFlags,
                                   const AudioTimeStamp& inTimeStamp, AudioUnitElement inElement,
                                   UInt32 inNumberFrames)
{
    // The record is loaded once: the whole pull uses it even if the input changes meanwhile, and
    // the retirement keeps it alive until the render ends.
    const SourceRecord* const record = mSource.load();
    if (record == nullptr)
        return kAudioUnitErr_NoConnection;
    const Source& source = record->value;
    const CAStreamBasicDescription& format = RenderStreamFormat();

    // Only a callback input on a bus that allocates gets memory of its own. A connection, and a
    // callback on a bus without allocation, get the list PrepareNullBuffer makes for the source to
    // fill.
    AudioBufferList& list = source.mInputType != kFromConnection && WillAllocateBuffer()
                                ? mIOBuffer.PrepareBuffer(format, inNumberFrames)
                                : mIOBuffer.PrepareNullBuffer(format, inNumberFrames);

    OSStatus result;
    if (source.mInputType == kFromConnection)
    {
        // The fast function takes the source's instance storage in place of its handle; without it
        // the connection goes through AudioUnitRender.
        if (source.mConnRenderProc != nullptr)
            result = source.mConnRenderProc(source.mConnInstanceStorage, &ioActionFlags,
                                            &inTimeStamp, source.mConnection.sourceOutputNumber,
                                            inNumberFrames, &list);
        else
            result =
                AudioUnitRender(source.mConnection.sourceAudioUnit, &ioActionFlags, &inTimeStamp,
                                source.mConnection.sourceOutputNumber, inNumberFrames, &list);
    }
    else
    {
        result = source.mInputProc(source.mInputProcRefCon, &ioActionFlags, &inTimeStamp, inElement,
                                   inNumberFrames, &list);
    }

    // InputType loads mSource afresh. An input disconnected while the source ran answers
    // kAudioUnitErr_NoConnection even when the source itself succeeded.
    if (InputType() == kNoInput)
        return kAudioUnitErr_NoConnection;
    if (result != noErr)
        return result;
    // Whoever reads the input next trusts the list: check what the source left in it.
    return DeliveredWholeBuffers(list, format, inNumberFrames) ? OSStatus(noErr)
                                                               : OSStatus(kAudio_ParamError);
}
