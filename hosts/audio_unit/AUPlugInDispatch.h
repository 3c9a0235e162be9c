// The AudioComponent road into a unit class: the factory that allocates a plug-in block, the
// block's Open and Close, and Lookup with one method per selector. The unit lives inside the
// block from offset 64; every method receives the block and reaches the unit there. Each method
// runs inside the entry catch and takes the unit's mutex where the selector table says so.
#pragma once

#include "hosts/audio_unit/AUEntryCatch.h"
#include "hosts/audio_unit/AUMIDIEffectBase.h"
#include "hosts/audio_unit/AUSelectorTable.h"
#include "hosts/audio_unit/CAMutex.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

/** Builds and tears down a unit in the memory of its block. */
template <class Unit> struct APFactory
{
    // Builds the unit by placement construction in the block's storage. A null storage answers
    // null, which Open turns into bad_alloc.
    static void* Construct(void* memory, AudioComponentInstance instance)
    {
        if (memory == nullptr)
            return nullptr;
        // The unit gets the component instance handle that the host passed to Open.
        new (memory) Unit(instance);
        return memory;
    }

    // This runs only the destructor; the memory belongs to the block, which Open or TearDown frees
    // with std::free.
    static void Destruct(void* memory) { std::launder(static_cast<Unit*>(memory))->~Unit(); }
};

/** The unit of a block. */
template <class Unit> Unit& AUPlugInUnit(void* self)
{
    // self is the plug-in block that the host hands back from Factory; the unit lives in its
    // instance storage.
    auto* block = static_cast<AudioComponentPlugInInstance*>(self);
    // reinterpret_cast alone does not yield a usable pointer to an object built by placement new
    // in raw bytes; launder does.
    return *std::launder(reinterpret_cast<Unit*>(block->mInstanceStorage));
}

/** One method per selector, handed out by Lookup. */
template <class Unit> class AUMIDILookup
{
public:
    // Maps each supported selector to its static method below. Any other selector answers null, so
    // the host finds no method for it.
    static AudioComponentMethod Lookup(SInt16 selector)
    {
        switch (selector)
        {
        case kAudioUnitInitializeSelect:
            return Method(Initialize);
        case kAudioUnitUninitializeSelect:
            return Method(Uninitialize);
        case kAudioUnitGetPropertyInfoSelect:
            return Method(GetPropertyInfo);
        case kAudioUnitGetPropertySelect:
            return Method(GetProperty);
        case kAudioUnitSetPropertySelect:
            return Method(SetProperty);
        case kAudioUnitGetParameterSelect:
            return Method(GetParameter);
        case kAudioUnitSetParameterSelect:
            return Method(SetParameter);
        case kAudioUnitResetSelect:
            return Method(Reset);
        case kAudioUnitAddPropertyListenerSelect:
            return Method(AddPropertyListener);
        case kAudioUnitRemovePropertyListenerSelect:
            return Method(RemovePropertyListener);
        case kAudioUnitRenderSelect:
            return Method(Render);
        case kAudioUnitAddRenderNotifySelect:
            return Method(AddRenderNotify);
        case kAudioUnitRemoveRenderNotifySelect:
            return Method(RemoveRenderNotify);
        case kAudioUnitScheduleParametersSelect:
            return Method(ScheduleParameters);
        case kAudioUnitRemovePropertyListenerWithUserDataSelect:
            return Method(RemovePropertyListenerWithUserData);
        case kMusicDeviceMIDIEventSelect:
            return Method(MIDIEvent);
        case kMusicDeviceSysExSelect:
            return Method(SysEx);
        default:
            return nullptr;
        }
    }

private:
    // Every method is stored as the one generic AudioComponentMethod type. The host must call each
    // with the signature of its own selector, or the call is undefined.
    template <typename Function> static AudioComponentMethod Method(Function function)
    {
        return reinterpret_cast<AudioComponentMethod>(function);
    }

    /** Runs a method's body on the unit of the block, inside the entry catch and, when the
        selector takes it, under the unit's mutex. */
    template <SInt16 selector, typename Body> static OSStatus Run(void* self, Body&& body)
    {
        // A null block is refused before any unit is reached.
        if (self == nullptr)
            return kAudio_ParamError;
        // The body runs inside AUEntryCatch, and the status it yields is what the host gets back.
        return AUEntryCatch(
            [&]() -> OSStatus
            {
                AUBase& unit = AUPlugInUnit<Unit>(self);
                // The selector is a template argument, so each method decides its locking through
                // PlugInLocks. A selector that runs unlocked gets a null mutex in place of the
                // unit's, and a lock taken is held until the body returns.
                const CAMutexLocker lock(PlugInLocks(selector) ? unit.GetMutex() : nullptr);
                return body(unit);
            });
    }

    // Initialize maps straight onto DoInitialize, and its status reaches the host through Run.
    static OSStatus Initialize(void* self)
    {
        return Run<kAudioUnitInitializeSelect>(self,
                                               [](AUBase& unit) { return unit.DoInitialize(); });
    }

    static OSStatus Uninitialize(void* self)
    {
        return Run<kAudioUnitUninitializeSelect>(self,
                                                 [](AUBase& unit)
                                                 {
                                                     // DoCleanup gives no status, so Uninitialize answers
                                                     // noErr unless the clean-up throws.
                                                     unit.DoCleanup();
                                                     return OSStatus(noErr);
                                                 });
    }

    static OSStatus GetPropertyInfo(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                    AudioUnitElement inElement, UInt32* outDataSize,
                                    Boolean* outWritable)
    {
        return Run<kAudioUnitGetPropertyInfoSelect>(self,
                                                    [&](AUBase& unit) {
                                                        return unit.GetPropertyInfoForHost(
                                                            inID, inScope, inElement, outDataSize,
                                                            outWritable);
                                                    });
    }

    static OSStatus GetProperty(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                AudioUnitElement inElement, void* outData, UInt32* ioDataSize)
    {
        return Run<kAudioUnitGetPropertySelect>(
            self, [&](AUBase& unit)
            { return unit.GetPropertyForHost(inID, inScope, inElement, outData, ioDataSize); });
    }

    static OSStatus SetProperty(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                AudioUnitElement inElement, const void* inData, UInt32 inDataSize)
    {
        return Run<kAudioUnitSetPropertySelect>(
            self, [&](AUBase& unit)
            { return unit.SetPropertyForHost(inID, inScope, inElement, inData, inDataSize); });
    }

    static OSStatus GetParameter(void* self, AudioUnitParameterID inID, AudioUnitScope inScope,
                                 AudioUnitElement inElement, AudioUnitParameterValue* outValue)
    {
        return Run<kAudioUnitGetParameterSelect>(
            self,
            [&](AUBase& unit)
            {
                // A null output pointer is refused before the unit is asked; the other methods
                // pass their pointers on as they come.
                return outValue == nullptr ? OSStatus(kAudio_ParamError)
                                           : unit.GetParameter(inID, inScope, inElement, *outValue);
            });
    }

    static OSStatus SetParameter(void* self, AudioUnitParameterID inID, AudioUnitScope inScope,
                                 AudioUnitElement inElement, AudioUnitParameterValue inValue,
                                 UInt32 inBufferOffsetInFrames)
    {
        return Run<kAudioUnitSetParameterSelect>(
            self,
            [&](AUBase& unit) {
                return unit.SetParameter(inID, inScope, inElement, inValue, inBufferOffsetInFrames);
            });
    }

    static OSStatus Reset(void* self, AudioUnitScope inScope, AudioUnitElement inElement)
    {
        return Run<kAudioUnitResetSelect>(self, [&](AUBase& unit)
                                          { return unit.Reset(inScope, inElement); });
    }

    static OSStatus AddPropertyListener(void* self, AudioUnitPropertyID inID,
                                        AudioUnitPropertyListenerProc inProc, void* inProcRefCon)
    {
        return Run<kAudioUnitAddPropertyListenerSelect>(
            self,
            [&](AUBase& unit) { return unit.AddPropertyListener(inID, inProc, inProcRefCon); });
    }

    static OSStatus RemovePropertyListener(void* self, AudioUnitPropertyID inID,
                                           AudioUnitPropertyListenerProc inProc)
    {
        // The form without user data passes a null refcon and false. The WithUserData form below
        // passes the host's refcon and true.
        return Run<kAudioUnitRemovePropertyListenerSelect>(
            self, [&](AUBase& unit)
            { return unit.RemovePropertyListener(inID, inProc, nullptr, false); });
    }

    static OSStatus RemovePropertyListenerWithUserData(void* self, AudioUnitPropertyID inID,
                                                       AudioUnitPropertyListenerProc inProc,
                                                       void* inProcRefCon)
    {
        return Run<kAudioUnitRemovePropertyListenerWithUserDataSelect>(
            self, [&](AUBase& unit)
            { return unit.RemovePropertyListener(inID, inProc, inProcRefCon, true); });
    }

    static OSStatus Render(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                           const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                           UInt32 inNumberFrames, AudioBufferList* ioData)
    {
        return Run<kAudioUnitRenderSelect>(self,
                                           [&](AUBase& unit)
                                           {
                                               // The host's pointers reach RenderForHost unchanged;
                                               // any checking of them happens there.
                                               return unit.RenderForHost(ioActionFlags, inTimeStamp,
                                                                         inOutputBusNumber,
                                                                         inNumberFrames, ioData);
                                           });
    }

    static OSStatus AddRenderNotify(void* self, AURenderCallback inProc, void* inProcRefCon)
    {
        // Adding maps to SetRenderNotification, which refuses a null callback.
        return Run<kAudioUnitAddRenderNotifySelect>(
            self, [&](AUBase& unit) { return unit.SetRenderNotification(inProc, inProcRefCon); });
    }

    static OSStatus RemoveRenderNotify(void* self, AURenderCallback inProc, void* inProcRefCon)
    {
        return Run<kAudioUnitRemoveRenderNotifySelect>(
            self,
            [&](AUBase& unit) { return unit.RemoveRenderNotification(inProc, inProcRefCon); });
    }

    static OSStatus ScheduleParameters(void* self, const AudioUnitParameterEvent* inParameterEvent,
                                       UInt32 inNumParamEvents)
    {
        // The event pointer and count go on to ScheduleParameter unchecked here.
        return Run<kAudioUnitScheduleParametersSelect>(
            self, [&](AUBase& unit)
            { return unit.ScheduleParameter(inParameterEvent, inNumParamEvents); });
    }

    static OSStatus MIDIEvent(void* self, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame)
    {
        // MIDIEvent and SysEx are reached through AUBase, the type Run hands every body.
        return Run<kMusicDeviceMIDIEventSelect>(
            self, [&](AUBase& unit)
            { return unit.MIDIEvent(inStatus, inData1, inData2, inOffsetSampleFrame); });
    }

    static OSStatus SysEx(void* self, const UInt8* inData, UInt32 inLength)
    {
        return Run<kMusicDeviceSysExSelect>(self, [&](AUBase& unit)
                                            { return unit.SysEx(inData, inLength); });
    }
};

/** The factory and the block's Open and Close for a unit class. */
template <class Unit> class AUPlugInFactory
{
    // Lookup hands out MIDIEvent and SysEx, so the unit class must derive from AUMIDIEffectBase.
    static_assert(std::is_base_of_v<AUMIDIEffectBase, Unit>);
    // The unit is built in memory from malloc, which is aligned only as far as max_align_t.
    static_assert(alignof(Unit) <= alignof(std::max_align_t), "malloc must align the unit");

public:
    /** A block with the unit not yet built, or null when memory runs out. */
    static AudioComponentPlugInInterface* Factory(const AudioComponentDescription*)
    {
        // The block needs its own fields up to the instance storage plus room for one unit; the
        // unit is not built yet.
        constexpr size_t kBytes =
            offsetof(AudioComponentPlugInInstance, mInstanceStorage) + sizeof(Unit);
        // The block comes from malloc rather than new because Open and TearDown free it with
        // std::free.
        auto* block = static_cast<AudioComponentPlugInInstance*>(std::malloc(kBytes));
        if (block == nullptr)
            return nullptr;
        // Open and Close receive this interface pointer as self and cast it to the whole block, so
        // the interface must sit where the block begins. The fourth slot stays null.
        block->mPlugInInterface = {Open, Close, AUMIDILookup<Unit>::Lookup, nullptr};
        block->mConstruct = APFactory<Unit>::Construct;
        block->mDestruct = APFactory<Unit>::Destruct;
        // The pad words are cleared so the block holds no stray values.
        block->mPad[0] = block->mPad[1] = nullptr;
        // The host keeps this pointer and passes it back as self to Open, Close and every
        // looked-up method.
        return &block->mPlugInInterface;
    }

private:
    /** Builds the unit under the construction lock. A failure leaves nothing: a unit that was
        built is destroyed again, and the block is freed. */
    static OSStatus Open(void* self, AudioComponentInstance inInstance)
    {
        if (self == nullptr)
            return kAudio_ParamError;
        auto* block = static_cast<AudioComponentPlugInInstance*>(self);
        const OSStatus result = AUEntryCatch(
            [&]
            {
                // The construction lock is held while sNewInstanceType is set and the unit is
                // built, so another Open under the same lock cannot change the type in between.
                const ComponentInitLocker lock;
                ComponentBase::sNewInstanceType = ComponentBase::kAudioComponentInstance;
                void* object = block->mConstruct(block->mInstanceStorage, inInstance);
                // Construct answers null only for null storage. Thrown as bad_alloc, it comes out
                // of AUEntryCatch as a failure, and then the block is freed.
                if (object == nullptr)
                    throw std::bad_alloc();
                try
                {
                    // PostConstructor runs once the constructor has finished. If it throws, the
                    // unit is destroyed here before the exception goes on, so the free below never
                    // drops a live object.
                    static_cast<Unit*>(object)->PostConstructor();
                }
                catch (...)
                {
                    block->mDestruct(object);
                    throw;
                }
                return OSStatus(noErr);
            });
        // On any failure the block is freed here; the host gets the status and no instance to
        // close.
        if (result != noErr)
            std::free(block);
        return result;
    }

    /** Always destroys the unit and frees the block; a failing clean-up is answered. A listener
        that closes the unit it is being told of has the block go once the telling is over. */
    static OSStatus Close(void* self)
    {
        if (self == nullptr)
            return kAudio_ParamError;
        // The mutex is read from the unit before deciding, while the unit still exists.
        CAMutex* const mutex = AUPlugInUnit<Unit>(self).GetMutex();
        // When DeferTearDown answers true, the teardown is queued to run later. Close then answers
        // noErr without the clean-up's status.
        if (mutex != nullptr && mutex->DeferTearDown([](void* block) { TearDown(block); }, self))
            return noErr;
        // Without a mutex, or when the teardown is not deferred, the teardown happens at once and
        // the clean-up's status is answered.
        return TearDown(self);
    }

    static OSStatus TearDown(void* self) noexcept
    {
        auto* block = static_cast<AudioComponentPlugInInstance*>(self);
        const OSStatus result = AUEntryCatch(
            [&]
            {
                // A throwing PreDestructor is caught and its status kept. The unit is still
                // destroyed and the block still freed, and nothing leaves this noexcept function.
                AUPlugInUnit<Unit>(self).PreDestructor();
                return OSStatus(noErr);
            });
        block->mDestruct(block->mInstanceStorage);
        // After this free, self points at nothing; the host must not call into the block again.
        std::free(block);
        return result;
    }
};
