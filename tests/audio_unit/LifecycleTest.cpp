/*
 * Checks the lifecycle of a TestUnit. It covers a fresh unit's defaults and the elements
 * PostConstructor makes, then a table of initialise and clean-up sequences with their answers,
 * hook counts, output buffer size and maximum-frames notices. It also checks that PreDestructor
 * cleans up while holding the unit's mutex and waits for a thread still notifying listeners.
 */
#include "hosts/audio_unit/AUEntryCatch.h"
#include "hosts/audio_unit/CAMutex.h"

#include "tests/audio_unit/TestUnit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace autest;

namespace
{
/** A unit as Open constructs it, before PostConstructor. */
struct BareUnit : AUBase
{
    // The three counts are the inputs, outputs and groups that PostConstructor makes, as the first
    // test checks: 2, 1 and 3.
    BareUnit() : AUBase(nullptr, 2, 1, 3) {}
    bool CanScheduleParameters() const override { return false; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return true; }
};

UInt32 OutputFrames(TestUnit& unit)
{
    // Reads 0 while the unit is not initialised and the maximum frames per slice while it is, as
    // the table rows expect.
    return unit.GetOutput(0)->IOBuffer().GetAllocatedFrames();
}
} // namespace

TEST(Lifecycle, AFreshUnitHasOneGlobalElementTheDefaultsAndNoBusesUntilItsElementsAreMade)
{
    BareUnit unit;
    EXPECT_EQ(unit.GetMaxFramesPerSlice(), 1156u);
    EXPECT_EQ(unit.CurrentPreset().presetNumber, -1);
    EXPECT_EQ(TextOf(unit.CurrentPreset().presetName), "Untitled");
    EXPECT_EQ(unit.CurrentRenderSampleTime(), -1.0);
    EXPECT_EQ(unit.Globals().GetNumberOfElements(), 1u);
    EXPECT_EQ(unit.Inputs().GetNumberOfElements() + unit.Outputs().GetNumberOfElements(), 0u);

    // A second PostConstructor must not add elements, so the counts after two calls are still 2, 1
    // and 3.
    for (int time = 0; time < 2; ++time)
        unit.PostConstructor();
    EXPECT_EQ(unit.Inputs().GetNumberOfElements(), 2u);
    EXPECT_EQ(unit.Outputs().GetNumberOfElements(), 1u);
    EXPECT_EQ(unit.Groups().GetNumberOfElements(), 3u);
}

TEST(Lifecycle, InitialiseAndCleanUpRunTheirHooksOnceAndKeepBuffersOnlyWhileInitialised)
{
    using Act = std::function<OSStatus(TestUnit&)>;
    // Each row sets the Initialize hook's answer, runs DoInitialize, then runs act if there is
    // one; the answer of the last call is compared with lastAnswer.
    struct Row
    {
        const char* name;
        OSStatus initializeResult;
        Act act;
        OSStatus lastAnswer;
        bool initialized;
        int initializeCalls, cleanupCalls;
        UInt32 outputFrames;
        size_t maxFramesNotices;
    };
    // Held in a named variable so that its address can be passed as the 4 bytes of property data.
    const UInt32 frames64 = 64;
    // clang-format off
    const Row rows[] = {
        {"initialise", noErr, nullptr, noErr, true, 1, 0, 1156, 0},
        {"initialise twice", noErr, [](TestUnit& u) { return u.DoInitialize(); }, noErr, true, 1, 0, 1156, 0},
        {"a failing initialise", kAudioUnitErr_FormatNotSupported, nullptr,
         kAudioUnitErr_FormatNotSupported, false, 1, 0, 0, 0},
        {"clean up", noErr, [](TestUnit& u) { u.DoCleanup(); return noErr; }, noErr, false, 1, 1, 0, 0},
        {"clean up twice", noErr, [](TestUnit& u) { u.DoCleanup(); u.DoCleanup(); return noErr; },
         noErr, false, 1, 1, 0, 0},
        {"again after clean-up", noErr, [](TestUnit& u) { u.DoCleanup(); return u.DoInitialize(); },
         noErr, true, 2, 1, 1156, 0},
        {"maximum frames while initialised", noErr,
         [](TestUnit& u) { u.SetMaxFramesPerSlice(64); return noErr; }, noErr, true, 1, 0, 64, 1},
        {"maximum frames by property while initialised", noErr,
         [&](TestUnit& u) { return u.DispatchSetProperty(kAudioUnitProperty_MaximumFramesPerSlice,
                                                         kAudioUnitScope_Global, 0, &frames64, 4); },
         kAudioUnitErr_Initialized, true, 1, 0, 1156, 0},
        {"maximum frames by property before", noErr,
         [&](TestUnit& u) { u.DoCleanup(); return u.DispatchSetProperty(
             kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames64, 4); },
         noErr, false, 1, 1, 0, 1},
        {"pre-destructor", noErr, [](TestUnit& u) { u.PreDestructor(); return noErr; },
         noErr, false, 1, 1, 0, 0},
        {"a format set whose buffer fails after a failed initialise keeps the format", noErr,
         [](TestUnit& u) {
             u.DoCleanup();
             // This many frames makes the buffer allocation fail, so the second initialise answers
             // memFullErr and the hook count reaches 2.
             u.SetMaxFramesPerSlice(0x7FFFFFFF);
             EXPECT_EQ(AUEntryCatch([&] { return u.DoInitialize(); }), memFullErr);
             const AudioStreamBasicDescription four = FloatFormat(4);
             // The set's answer goes back to the row as memFullErr, and the output format read
             // next still has two channels, not four.
             const OSStatus answer = AUEntryCatch([&] { return u.DispatchSetProperty(8, 2, 0, &four, 40); });
             EXPECT_EQ(u.GetStreamFormat(kAudioUnitScope_Output, 0).mChannelsPerFrame, 2u);
             return answer; },
         memFullErr, false, 2, 1, 0, 1},
    };
    // clang-format on
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TestUnit unit;
        ListenerLog log;
        // Only maximum-frames notices are counted; the listener is attached before the first
        // initialise so that each change is seen.
        log.Attach(unit, {kAudioUnitProperty_MaximumFramesPerSlice});
        unit.initializeResult = row.initializeResult;
        OSStatus answer = unit.DoInitialize();
        if (row.act)
            answer = row.act(unit);
        EXPECT_EQ(answer, row.lastAnswer);
        EXPECT_EQ(unit.IsInitialized(), row.initialized);
        EXPECT_EQ(unit.initializeCalls, row.initializeCalls);
        EXPECT_EQ(unit.cleanupCalls, row.cleanupCalls);
        EXPECT_EQ(OutputFrames(unit), row.outputFrames);
        EXPECT_EQ(log.calls.size(), row.maxFramesNotices);
        // Only a unit that is not initialised has a render sample time of -1 to check.
        if (!row.initialized)
            EXPECT_EQ(unit.CurrentRenderSampleTime(), -1.0);
    }
}

TEST(Lifecycle, PreDestructorCleansUpUnderTheUnitsMutexAndLetsItGo)
{
    struct MutexUnit : TestUnit
    {
        CAMutex mutex;
        bool heldDuringCleanup = false;
        MutexUnit() { InstallMutex(&mutex); }
        void Cleanup() override
        {
            TestUnit::Cleanup();
            // Lock answers false to the thread that holds it already.
            const bool took = mutex.Lock();
            // True exactly when Lock refuses because this thread, inside PreDestructor's clean-up,
            // already holds the mutex.
            heldDuringCleanup = !took;
            if (took)
                mutex.Unlock();
        }
    };
    MutexUnit unit;
    unit.DoInitialize();
    unit.PreDestructor();
    EXPECT_TRUE(unit.heldDuringCleanup);
    // After PreDestructor, the mutex is free again, so this thread can take it.
    EXPECT_TRUE(unit.mutex.Lock());
    unit.mutex.Unlock();

    // It waits for a thread still telling listeners of a call that has let the mutex go.
    TestUnit told;
    // listening tells the test that the listener is running; done lets the listener return.
    std::promise<void> listening, done;
    std::function<void()> hold = [&, finish = done.get_future().share()]
    {
        listening.set_value();
        finish.wait();
    };
    told.AddPropertyListener(kAudioUnitProperty_ContextName, RunListener, &hold);
    std::thread call(
        [&]
        {
            const CAMutexLocker hostCall(told.GetMutex());
            told.PropertyChanged(kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 0);
        });
    listening.get_future().wait();
    // Runs on another thread so the test can watch it stay blocked while the listener waits.
    auto tearDown = std::async(std::launch::async, [&] { told.PreDestructor(); });
    // While the listener is held, PreDestructor must not finish within 100 ms.
    EXPECT_EQ(tearDown.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    done.set_value();
    // Once the listener is released, the teardown must finish; 30 seconds only guards against a
    // hang.
    EXPECT_EQ(tearDown.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    call.join();
}
