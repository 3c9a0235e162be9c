/*
 * Gives each unit its platform handle and the instance type current when it was built. It answers
 * the Component Manager's version, can-do and close selectors at the end of the dispatch chain,
 * and reads the unit's component description and per-instance storage through platform functions
 * found at run time with dlopen and dlsym. Two sets of function pointers, one from the AudioUnit
 * framework and one from CoreServices, are each filled once per process through pthread_once and
 * only read afterwards. ComponentInitLocker serialises construction under a recursive mutex and
 * restores sNewInstanceType on release, so a constructor reads the type its lock holder set.
 */
#include "hosts/audio_unit/ComponentBase.h"

#include "hosts/audio_unit/ComponentParameterWords.h"
#include "hosts/audio_unit/PlatformFrameworks.h"

#include <dlfcn.h>

// Each ComponentBase copies this into its const mInstanceType when constructed, so it has to be
// set under ComponentInitLocker before construction; the locker restores the old value afterwards.
ComponentBase::EInstanceType ComponentBase::sNewInstanceType = ComponentBase::kComponentMgrInstance;

namespace
{
//==================================================================================================
// Platform functions, looked up once per process. Every one may be missing: the answers then
// fall back to a zeroed description and no instance storage.

template <typename Function> Function LookUp(void* framework, const char* name)
{
    // A name dlsym cannot find leaves a null pointer, and every caller tests for null before
    // calling through it.
    return reinterpret_cast<Function>(dlsym(framework, name));
}

struct AudioComponentFunctions
{
    AudioComponentInstanceGetComponentProc instanceGetComponent = nullptr;
    AudioComponentGetDescriptionProc getDescription = nullptr;
};

AudioComponentFunctions gAudioComponent;
pthread_once_t gAudioComponentOnce = PTHREAD_ONCE_INIT;

void AudioComponentInitOnce()
{
    // Never closed: the functions stay in use for the life of the process.
    void* framework = dlopen(kAudioUnitFrameworkPath, RTLD_LAZY | RTLD_LOCAL);
    if (framework == nullptr)
        return;
    gAudioComponent.instanceGetComponent = LookUp<AudioComponentInstanceGetComponentProc>(
        framework, "AudioComponentInstanceGetComponent");
    // getDescription is only looked up when instanceGetComponent exists, so the AudioComponent
    // path has either both functions or is treated as absent.
    if (gAudioComponent.instanceGetComponent != nullptr)
        gAudioComponent.getDescription =
            LookUp<AudioComponentGetDescriptionProc>(framework, "AudioComponentGetDescription");
}

struct ComponentManagerFunctions
{
    GetComponentInstanceStorageProc getInstanceStorage = nullptr;
    GetComponentInfoProc getInfo = nullptr;
    SetComponentInstanceStorageProc setInstanceStorage = nullptr;
};

ComponentManagerFunctions gComponentManager;
pthread_once_t gComponentManagerOnce = PTHREAD_ONCE_INIT;

void CSInitOnce()
{
    // Each of the three functions is looked up on its own, so any subset may be present; every
    // user tests the one pointer it calls.
    void* framework = dlopen(kCoreServicesFrameworkPath, RTLD_LAZY | RTLD_LOCAL);
    if (framework == nullptr)
        return;
    gComponentManager.getInstanceStorage =
        LookUp<GetComponentInstanceStorageProc>(framework, "GetComponentInstanceStorage");
    gComponentManager.getInfo = LookUp<GetComponentInfoProc>(framework, "GetComponentInfo");
    gComponentManager.setInstanceStorage =
        LookUp<SetComponentInstanceStorageProc>(framework, "SetComponentInstanceStorage");
}

const AudioComponentFunctions& TheAudioComponentFunctions()
{
    // pthread_once runs the lookup on the first caller and makes concurrent callers wait for it,
    // so the struct is complete before anyone reads it and is never written again.
    pthread_once(&gAudioComponentOnce, AudioComponentInitOnce);
    return gAudioComponent;
}

const ComponentManagerFunctions& TheComponentManagerFunctions()
{
    pthread_once(&gComponentManagerOnce, CSInitOnce);
    return gComponentManager;
}
} // namespace

//==================================================================================================

ComponentBase::ComponentBase(AudioComponentInstance inInstance)
    : mComponentInstance(inInstance), mInstanceType(sNewInstanceType)
{
    (void)GetComponentDescription();
}

OSStatus ComponentBase::ComponentEntryDispatch(ComponentParameters* params, ComponentBase* This)
{
    if (params == nullptr || This == nullptr)
        return paramErr;

    switch (params->what)
    {
    case kComponentVersionSelect:
        return This->Version();

    // The argument check comes first, so a can-do block without its argument answers paramErr
    // rather than the 0 that GetSelectorForCanDo would give it.
    case kComponentCanDoSelect:
        if (!HoldsArguments(*params, 1))
            return paramErr;
        switch (GetSelectorForCanDo(params))
        {
        case kComponentOpenSelect:
        case kComponentCloseSelect:
        case kComponentCanDoSelect:
        case kComponentVersionSelect:
            // Only the four selectors this method handles answer 1; any other asked selector
            // answers 0.
            return 1;
        default:
            return 0;
        }

    case kComponentCloseSelect:
        // Close deletes This, so the object must not be touched once this returns.
        return Close(This);

    default:
        return badComponentSelector;
    }
}

OSStatus ComponentBase::Close(ComponentBase* This)
{
    // The host lets go of the instance after this call, so the object goes even when its
    // clean-up fails; the failure still reaches the entry's catch.
    try
    {
        This->PreDestructor();
    }
    catch (...)
    {
        delete This;
        // The exception is rethrown after the delete, so the caller's catch still sees the
        // clean-up failure.
        throw;
    }
    delete This;
    return noErr;
}

SInt16 ComponentBase::GetSelectorForCanDo(const ComponentParameters* params)
{
    // Only the low 16 bits of the word count; a word of 0xFFFFFFFD, for example, gives UInt16
    // 0xFFFD and then SInt16 -3.
    if (params == nullptr || params->what != kComponentCanDoSelect || !HoldsArguments(*params, 1))
        return 0;
    // The asked selector is the first argument, the word after the instance.
    return SInt16(UInt16(ParameterWord(*params, 1) & 0xFFFF));
}

AudioComponentDescription ComponentBase::GetComponentDescription() const
{
    AudioComponentDescription description{};

    // An AudioComponent instance uses the Component Manager path only when one of the two
    // AudioComponent functions is missing.
    if (mInstanceType == kAudioComponentInstance)
    {
        const auto& functions = TheAudioComponentFunctions();
        if (functions.instanceGetComponent != nullptr && functions.getDescription != nullptr)
        {
            AudioComponent component = functions.instanceGetComponent(mComponentInstance);
            // A null component and a failed call both give the zeroed description, and the
            // Component Manager is then not asked.
            if (component == nullptr || functions.getDescription(component, &description) != noErr)
                description = {};
            return description;
        }
    }

    const auto& functions = TheComponentManagerFunctions();
    if (functions.getInfo == nullptr)
        return description;
    ComponentDescription info{};
    // The instance handle is passed as a Component; any answer other than noErr gives the zeroed
    // description.
    if (functions.getInfo(reinterpret_cast<Component>(mComponentInstance), &info, nullptr, nullptr,
                          nullptr) != noErr)
        return description;
    return {info.componentType, info.componentSubType, info.componentManufacturer,
            info.componentFlags, info.componentFlagsMask};
}

void* ComponentBase::CMgr_GetComponentInstanceStorage(ComponentInstance inInstance)
{
    const auto& functions = TheComponentManagerFunctions();
    return functions.getInstanceStorage != nullptr ? functions.getInstanceStorage(inInstance)
                                                   : nullptr;
}

void ComponentBase::CMgr_SetComponentInstanceStorage(ComponentInstance inInstance, void* inStorage)
{
    const auto& functions = TheComponentManagerFunctions();
    if (functions.setInstanceStorage != nullptr)
        functions.setInstanceStorage(inInstance, inStorage);
}

//==================================================================================================

pthread_mutex_t ComponentInitLocker::sComponentOpenMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t ComponentInitLocker::sOnce = PTHREAD_ONCE_INIT;

namespace
{
// Runs the one-time mutex setup, takes the lock, then reads sNewInstanceType, all before the
// constructor stores the result in its const member.
ComponentBase::EInstanceType LockAndRemember(pthread_once_t& once, void (*init)(),
                                             pthread_mutex_t& mutex)
{
    pthread_once(&once, init);
    pthread_mutex_lock(&mutex);
    return ComponentBase::sNewInstanceType;
}
} // namespace

ComponentInitLocker::ComponentInitLocker()
    : mPreviousNewInstanceType(LockAndRemember(sOnce, InitComponentInitLocker, sComponentOpenMutex))
{
}

ComponentInitLocker::~ComponentInitLocker()
{
    // The old type is restored before unlocking, so the next lock holder finds the value as it was
    // before this holder changed it.
    ComponentBase::sNewInstanceType = mPreviousNewInstanceType;
    pthread_mutex_unlock(&sComponentOpenMutex);
}

void ComponentInitLocker::InitComponentInitLocker()
{
    // The static initialiser gives a plain mutex; a construction may construct another unit
    // on the same thread, so it becomes recursive before its first use.
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&sComponentOpenMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}
