// The plug-in's Audio Unit wrapper seen from inside: where MIDI lands, what the host hears of the
// processor's own changes, what a restore takes, and that instances give back what they made.
#include "tests/audio_unit/OpenWrapper.h"

#include <gtest/gtest.h>

using namespace autest;

namespace
{
// Events handed to Observe while it is registered; cleared before each registration so earlier
// events do not count.
std::vector<AudioUnitEvent> gEvents;

// The observer's context pointer goes unused, and each event is copied by value so the test can
// read it after the call returns.
void Observe(void*, const AudioUnitEvent* event)
{
    gEvents.push_back(*event);
}

/** The gathered MIDI as (position, bytes) pairs. */
std::vector<std::pair<int, std::vector<UInt8>>> Gathered(veridane::au::VeridaneAUWrapper& unit)
{
    // Copies each message's bytes into a vector of its own, so the result compares with expected
    // (position, bytes) pairs by value.
    std::vector<std::pair<int, std::vector<UInt8>>> events;
    for (const auto metadata : unit.gatheredMidi())
        events.emplace_back(metadata.samplePosition,
                            std::vector<UInt8>(metadata.data, metadata.data + metadata.numBytes));
    return events;
}
} // namespace

TEST(AudioUnitWrapper, ANoteOnReachesTheGatheredMIDIThroughEveryRoadUntilTheNextRender)
{
    // Note-on, channel 15, middle C, velocity 100, at frame 7.
    const std::vector<std::pair<int, std::vector<UInt8>>> noteOn{{7, {0x9F, 60, 100}}};
    // Each road gets a freshly opened wrapper, so nothing gathered on one road carries into the
    // next.
    for (const char* road : {"plug-in method", "Component Manager selector", "fast function"})
    {
        SCOPED_TRACE(road);
        // Only the plug-in method road (first letter 'p') opens without the Component Manager
        // entry; the selector and fast-function roads both use it.
        OpenWrapper open(road[0] != 'p');
        OSStatus answer;
        if (road[0] == 'f')
        {
            // The fast path is fetched as a property whose element is the MIDI-event selector; the
            // call must succeed before the pointer is used.
            MusicDeviceMIDIEventProc fast = nullptr;
            UInt32 size = sizeof fast;
            ASSERT_EQ(open.call(kAudioUnitGetPropertySelect, kAudioUnitProperty_FastDispatch,
                                UInt32(kAudioUnitScope_Global), UInt32(kMusicDeviceMIDIEventSelect),
                                static_cast<void*>(&fast), &size),
                      noErr);
            // The fast function takes the instance storage directly; 0x90 | 15 gives status 0x9F,
            // the byte expected in noteOn.
            answer = fast(open.storage, 0x90 | 15, 60, 100, 7);
        }
        else
        {
            answer = open.call(kMusicDeviceMIDIEventSelect, 0x90u | 15u, 60u, 100u, 7u);
        }
        // Channel messages are taken before initialisation; system-exclusive ones are not.
        EXPECT_EQ(answer, noErr);
        // Before any render the gathered MIDI holds exactly the one note at frame 7.
        EXPECT_EQ(Gathered(open.unit()), noteOn);
        const UInt8 sysEx[] = {0xF0, 0x01, 0xF7};
        // The same uninitialised unit refuses system-exclusive input with
        // kAudioUnitErr_Uninitialized.
        EXPECT_EQ(open.call(kMusicDeviceSysExSelect, sysEx, UInt32(sizeof sysEx)),
                  kAudioUnitErr_Uninitialized);

        // One render after initialising empties the gathered MIDI, so a message lasts only until
        // the next render.
        ASSERT_EQ(open.initialize(), noErr);
        ASSERT_EQ(open.render(), noErr);
        EXPECT_TRUE(Gathered(open.unit()).empty());
    }
}

TEST(AudioUnitWrapper, TheProcessorsOwnChangesReachTheHostAsParameterEventsAndTheSavedRecords)
{
    OpenWrapper open(false);
    gEvents.clear();
    // Registered after the clear, so only the three gesture calls below are recorded.
    VeridaneSetAUEventObserver(Observe, nullptr);
    juce::AudioProcessor& processor = open.unit().getProcessor();
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    processor.beginParameterChangeGesture(0);
    processor.setParameterNotifyingHost(0, 0.25f);
    processor.endParameterChangeGesture(0);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    VeridaneSetAUEventObserver(nullptr, nullptr);

    // Exactly three events, in the order begin, value change, end.
    ASSERT_EQ(gEvents.size(), 3u);
    const AudioUnitEventType types[] = {kAudioUnitEvent_BeginParameterChangeGesture,
                                        kAudioUnitEvent_ParameterValueChange,
                                        kAudioUnitEvent_EndParameterChangeGesture};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(gEvents[i].mEventType, types[i]);
        const AudioUnitParameter& parameter = gEvents[i].mArgument.mParameter;
        // Each event names the instance the host opened, parameter 0 and the global scope.
        EXPECT_EQ(parameter.mAudioUnit, open.instance);
        EXPECT_EQ(parameter.mParameterID, 0u);
        EXPECT_EQ(parameter.mScope, kAudioUnitScope_Global);
    }

    CFPropertyListRef saved = nullptr;
    ASSERT_EQ(open.unit().SaveState(&saved), noErr);
    // Owned takes over the saved dictionary and releases it at scope end.
    const Owned<CFDictionaryRef> state(static_cast<CFDictionaryRef>(saved));
    // The "data" entry holds the parameter records, compared byte for byte after the change above.
    EXPECT_EQ(
        BytesOf(static_cast<CFDataRef>(CFDictionaryGetValue(state.get(), CFSTR("data")))),
        (std::vector<UInt8>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x3E, 0x80, 0, 0}));
    // The processor's state is one more addition that memory running out refuses.
    EXPECT_GT(
        FailEachCoreFoundationAllocation([&](auto out) { return open.unit().SaveState(out); }), 12);
}

TEST(AudioUnitWrapper, ARestoreTakesOnlyDictionariesAndOnlyThePluginStateSetsTheProcessor)
{
    // Both units are opened through the Component Manager entry.
    OpenWrapper source(true), target(true);
    ASSERT_EQ(source.unit().SetParameter(0, kAudioUnitScope_Global, 0, 0.35f, 0), noErr);
    CFPropertyListRef saved = nullptr;
    ASSERT_EQ(source.unit().SaveState(&saved), noErr);
    // The saved dictionary is changed in place, so its "data" entry can be replaced.
    const Owned<CFMutableDictionaryRef> state(
        static_cast<CFMutableDictionaryRef>(const_cast<void*>(saved)));
    // A record for a parameter the unit does not have, which the records' own restore refuses:
    // the processor's state block (gain 0.35) is what counts, and the records are left out.
    const UInt8 records[] = {0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                             0, 1, 0, 0, 0, 5, 0x3D, 0xCC, 0xCC, 0xCD};
    const Owned<CFDataRef> data(CFDataCreate(kCFAllocatorDefault, records, sizeof records));
    // Replacing "data" leaves the processor's state block as the only carrier of the 0.35 gain.
    CFDictionarySetValue(state.get(), CFSTR("data"), data.get());

    AUBase& unit = target.unit();
    const CFPropertyListRef notADictionary = data.get();
    // Class info that is not a dictionary is refused with kAudioUnitErr_InvalidPropertyValue
    // before anything is restored.
    EXPECT_EQ(unit.DispatchSetProperty(kAudioUnitProperty_ClassInfo, 0, 0, &notADictionary,
                                       sizeof notADictionary),
              kAudioUnitErr_InvalidPropertyValue);
    const CFPropertyListRef dictionary = state.get();
    ASSERT_EQ(unit.DispatchSetProperty(kAudioUnitProperty_ClassInfo, 0, 0, &dictionary,
                                       sizeof dictionary),
              noErr);
    Float32 gain = 0.0f;
    // Both the wrapper's answer and the stored element value read 0.35, so restoring the
    // processor's state also set the records.
    EXPECT_EQ(unit.GetParameter(0, kAudioUnitScope_Global, 0, gain), noErr);
    EXPECT_EQ(gain, 0.35f);
    EXPECT_EQ(unit.Globals().GetElement(0)->GetParameter(0), 0.35f);
}

TEST(AudioUnitWrapper, AThousandInstancesOnEachRoadGiveBackEveryCoreFoundationObject)
{
    for (const bool componentManager : {false, true})
    {
        SCOPED_TRACE(componentManager ? "Component Manager road" : "plug-in road");
        // Taken before any open, so the final check covers every object made on this road.
        const CFIndex beforeOpen = VeridaneCFGetLiveObjectCount();
        CFIndex afterFirstOpen = -1;
        for (int cycle = 0; cycle < 1000; ++cycle)
        {
            OpenWrapper open(componentManager);
            const CFIndex afterOpen = VeridaneCFGetLiveObjectCount();
            if (cycle == 0)
                afterFirstOpen = afterOpen;
            // Every open after the first leaves the same live count, so nothing piles up from
            // cycle to cycle.
            ASSERT_EQ(afterOpen, afterFirstOpen) << "cycle " << cycle;
            ASSERT_EQ(open.initialize(), noErr);
            ASSERT_EQ(open.render(), noErr);
            CFPropertyListRef saved = nullptr;
            ASSERT_EQ(open.unit().SaveState(&saved), noErr);
            // The caller owns the saved state, so it is released here and not counted as live.
            CFRelease(saved);
        }
        EXPECT_EQ(VeridaneCFGetLiveObjectCount(), beforeOpen);
    }
}

TEST(AudioUnitWrapper, ListenersHearEveryChangeMadeAndNothingOfAUnitTheyClosed)
{
    // Each allocation of a call that changes a value fails in turn: a change made is announced.
    for (const bool componentManager : {true, false})
        for (const AudioUnitPropertyID id : {14u /* maximum frames */, 21u /* bypass */})
        {
            SCOPED_TRACE(testing::Message() << id << (componentManager ? " entry" : " block"));
            OpenWrapper open(componentManager);
            ListenerLog log;
            // Reserved before allocations are made to fail, so recording a listener call needs no
            // new allocation.
            log.calls.reserve(4);
            log.Attach(open.unit(), {id});
            // Reads the property as a 32-bit word; the status of the get is ignored.
            const auto value = [&]
            {
                UInt32 word = 0, size = sizeof word;
                open.call(kAudioUnitGetPropertySelect, id, 0u, 0u, static_cast<void*>(&word),
                          &size);
                return word;
            };
            // skipped is how many allocations succeed before one fails; the loop ends once a call
            // finishes with no allocation failed, as stopFailingAllocation then reports.
            for (int skipped = 0, failed = 1; failed; ++skipped)
            {
                // Flipping the low bit always asks for a different value, for example 0 becomes 1
                // and 1 becomes 0.
                const UInt32 before = value(), other = before ^ 1;
                log.calls.clear();
                veridane::test::failAllocationFromLibrary(program_invocation_short_name, skipped);
                open.call(kAudioUnitSetPropertySelect, id, 0u, 0u, static_cast<const void*>(&other),
                          UInt32(sizeof other));
                failed = veridane::test::stopFailingAllocation();
                // One listener call when the value really changed, none when the failed allocation
                // left it as it was.
                EXPECT_EQ(log.calls.size(), value() != before ? 1u : 0u)
                    << "allocation " << skipped;
            }
        }

    // A listener closes the unit, in the telling of the call's change or in one nested in it:
    // the unit goes once the outermost telling is over, and nobody hears of it after the close.
    const Owned<CFStringRef> name(MakeString("closing"));
    const UInt32 on = 1;
    for (const bool componentManager : {true, false})
        for (const bool nested : {false, true})
        {
            SCOPED_TRACE(testing::Message() << (componentManager ? "entry" : "block") << nested);
            // Taken before opening, so after the close every object the unit made must be gone.
            const CFIndex live = VeridaneCFGetLiveObjectCount();
            OpenWrapper open(componentManager);
            int heardAfterClose = 0;
            // close shuts the unit from inside a listener, setBypass sets property 21 inside the
            // telling of 25, and hear counts any telling that runs afterwards.
            std::function<void()> close = [&] { EXPECT_EQ(open.close(), noErr); },
                                  setBypass =
                                      [&] {
                                          open.call(kAudioUnitSetPropertySelect, 21u, 0u, 0u,
                                                    static_cast<const void*>(&on), 4u);
                                      },
                                  hear = [&] { ++heardAfterClose; };
            // Without nesting the closer listens to 25 itself; with nesting it listens to 21,
            // which setBypass changes while 25 is being told.
            open.unit().AddPropertyListener(nested ? 21 : 25, RunListener, &close);
            if (nested)
                open.unit().AddPropertyListener(25, RunListener, &setBypass);
            // Added last, so it would only run after the closer if telling went on past the close.
            open.unit().AddPropertyListener(25, RunListener, &hear);
            // The call still answers noErr although its own listeners closed the unit during it.
            EXPECT_EQ(open.call(kAudioUnitSetPropertySelect, 25u, 0u, 0u,
                                static_cast<const void*>(&name.ref), UInt32(sizeof name.ref)),
                      noErr);
            EXPECT_EQ(heardAfterClose, 0);
            EXPECT_EQ(VeridaneCFGetLiveObjectCount(), live);
        }
}
