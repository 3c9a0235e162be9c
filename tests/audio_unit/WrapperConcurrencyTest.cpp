// The host's audio thread renders while another of its threads automates the gain, sends MIDI and
// switches bypass, or changes what the render uses: nothing may race (ThreadSanitizer) or be freed
// under the render (AddressSanitizer), every render answers a status the unit's state allows, and
// every block stays finite.
#include "tests/audio_unit/OpenWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <list>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace autest;

namespace
{
// Answers false at the first sample that is NaN or infinite. It reads exactly four channels of
// OpenWrapper::kFrames samples each, whatever the list holds, so each caller passes four-channel
// buffers whose data pointers are set.
bool AllFinite(HostBuffers& out)
{
    for (UInt32 c = 0; c < 4; ++c)
        for (UInt32 i = 0; i < OpenWrapper::kFrames; ++i)
            if (!std::isfinite(out.channel(c)[i]))
                return false;
    return true;
}

/** The render callback of the overlap rows: 0.25 everywhere, and the row's action first. */
struct Feeder
{
    // The unit handed to the action. The callback fills the list without ever reading this
    // pointer.
    OpenWrapper* open = nullptr;
    // Runs on whatever thread called the render, before the fill. When empty, Feed only fills.
    std::function<void(OpenWrapper&)> action;

    // Has the render callback signature. The reference constant must be a Feeder, and every buffer
    // must hold at least `frames` non-interleaved floats.
    static OSStatus Feed(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                         UInt32 frames, AudioBufferList* list)
    {
        auto& feeder = *static_cast<Feeder*>(refCon);
        // The action runs before the fill, so a host call it makes overlaps the pull that is under
        // way.
        if (feeder.action)
            feeder.action(*feeder.open);
        // Writes the same value into every channel. AllFinite then fails only if the unit itself
        // produced a non-finite sample.
        for (UInt32 c = 0; c < list->mNumberBuffers; ++c)
            std::fill_n(static_cast<float*>(list->mBuffers[c].mData), frames, 0.25f);
        return noErr;
    }
};

// Sets a property on element 0 and answers the call's status.
OSStatus SetProperty(OpenWrapper& open, AudioUnitPropertyID id, AudioUnitScope scope,
                     const void* data, UInt32 size)
{
    return open.call(kAudioUnitSetPropertySelect, UInt32(id), UInt32(scope), 0u, data, size);
}
} // namespace

// The audio thread renders a fixed number of blocks while the main thread issues host calls until
// the renders end. Only the render side's statuses and samples are checked.
TEST(AudioUnitWrapperConcurrency, RenderRunsWhileTheHostAutomatesSendsMIDIAndBypasses)
{
    // The true argument picks the path the other tests label "entry".
    OpenWrapper open(true);
    ASSERT_EQ(open.initialize(), noErr);
    // Cleared by the audio thread when its blocks are done, which ends the control loop.
    std::atomic<bool> rendering{true};
    std::atomic<int> failures{0};
    std::thread audio(
        [&]
        {
            // A block fails if its status is not noErr or if the first sample of channel 0 is not
            // finite.
            for (int block = 0; block < 2000; ++block)
                if (open.render() != noErr || !std::isfinite(open.out.channel(0)[0]))
                    ++failures;
            rendering = false;
        });

    // The control thread keeps going for as long as the audio thread renders, so every block
    // overlaps some host call.
    for (UInt32 i = 0; rendering; ++i)
    {
        // The gain cycles from 0.00 to 0.99 in steps of 0.01. For example, i = 250 gives 50 / 100
        // = 0.5.
        const Float32 gain = Float32(i % 100) / 100.0f;
        // The statuses of the control calls are ignored. The test checks only that the render is
        // unharmed.
        open.call(kAudioUnitSetParameterSelect, 0u, UInt32(kAudioUnitScope_Global), 0u, gain, 0u);
        // A note-on (0x90) with a pitch of i % 128 and a velocity of 100, at offset 0.
        open.call(kMusicDeviceMIDIEventSelect, 0x90u, i % 128, 100u, 0u);
        // Bypass is on for every seventh iteration and off otherwise. For example, i = 0 is on, 1
        // to 6 are off, and 7 is on again, so the render keeps seeing it flip.
        const UInt32 bypass = i % 7 == 0 ? 1 : 0;
        open.call(kAudioUnitSetPropertySelect, UInt32(kAudioUnitProperty_BypassEffect),
                  UInt32(kAudioUnitScope_Global), 0u, static_cast<const void*>(&bypass),
                  UInt32(sizeof bypass));
        // The value read back is not checked. The get is there only to overlap the render.
        Float32 read = -1.0f;
        open.call(kAudioUnitGetParameterSelect, 0u, UInt32(kAudioUnitScope_Global), 0u, &read);
    }
    audio.join();
    EXPECT_EQ(failures, 0);
}

// Each row pairs a control-thread action with optional audio-thread work. It renders on a separate
// audio thread and lists every status outside the row's allowed set.
TEST(AudioUnitWrapperConcurrency,
     RendersOverlappingLifecycleAndPropertyCallsAnswerWhatTheStateAllows)
{
    // Each row renders until both have happened often enough, within a bound: on a loaded
    // machine one thread may otherwise finish before the other starts.
    constexpr int kRenders = 1000;
    // The loop keeps rendering past kRenders until the control thread has made this many calls,
    // and it stops at kMostRenders whatever happens. So a row renders at least 1000 blocks and at
    // most 100000.
    constexpr int kOverlappingCalls = 200;
    constexpr int kMostRenders = 100000;
    // The unit's formats: four channels, and two channels for the row that changes the output
    // format.
    const CAStreamBasicDescription four = FloatFormat(4);
    const CAStreamBasicDescription two = FloatFormat(2);
    // Larger than the unit's own memory for the most frames per slice, 16-byte aligned.
    std::vector<float> lent[2] = {std::vector<float>(8192), std::vector<float>(8192)};
    // One feeder serves every row. Its unit and action are set again for each row.
    Feeder feeder;
    // `none` has a null procedure, so setting it leaves the input with no render callback.
    const AURenderCallbackStruct callback{Feeder::Feed, &feeder};
    const AURenderCallbackStruct none{nullptr, nullptr};

    using Call = std::function<void(OpenWrapper&, int)>;
    // A row's `control` runs repeatedly on the main thread. `beforeRender` and `inCallback` run on
    // the audio thread. Any render status outside `answers` is recorded as unexpected.
    struct Row
    {
        const char* name;
        /** What the host's control thread keeps doing while the audio thread renders. */
        Call control;
        /** What the audio thread does before each render. */
        Call beforeRender;
        /** What the render callback does on the audio thread, every few calls. */
        std::function<void(OpenWrapper&)> inCallback;
        // Every render status the row accepts, given the states its control and callback actions
        // can leave the unit in.
        std::set<OSStatus> answers;
        /** The unit renders from another unit's output instead of the render callback. */
        bool fromUpstream = false;
    };
    // These point at the current row's units. The lambdas capture them by reference, so they see
    // each row's fresh units.
    OpenWrapper* upstream = nullptr;
    OpenWrapper* beside = nullptr;
    // Made anew on each pull, since a promise can be satisfied only once.
    std::promise<void> holding, letGo;
    // Advanced by kFrames on each pull. The holder also uses its parity to pick the callback it
    // swaps in.
    Float64 pullTime = 0.0;
    // From the render callback: pulls the upstream unit, has a host thread re-initialise it,
    // reads the memory the pull lent and pulls again at the same time. With `held`, a render on
    // another thread meanwhile holds what its host call on the upstream unit retired.
    const auto pullAcrossReinitialisation = [&](bool held)
    {
        // Captures `held` by value and everything else by reference, so each row's lambda keeps
        // its own flag.
        return [&, held](OpenWrapper&)
        {
            holding = {};
            letGo = {};
            // With `held`, the other unit renders on another thread and blocks inside its callback
            // until `letGo` is set. Without it, this task answers noErr at once.
            auto besideRender = std::async(std::launch::async, [&]
                                           { return held ? beside->render() : OSStatus(noErr); });
            // Goes on only once the other unit's render is inside its callback and has swapped the
            // upstream unit's input.
            if (held)
                holding.get_future().wait();
            AudioTimeStamp time{};
            // The time advances before each pull, so the first pull is at kFrames. Both pulls of
            // one call share this stamp.
            time.mSampleTime = pullTime += OpenWrapper::kFrames;
            AudioUnitRenderActionFlags flags = 0;
            // Null data pointers ask the upstream unit to point the lists at memory it supplies.
            HostBuffers first(4, OpenWrapper::kFrames, false),
                second(4, OpenWrapper::kFrames, false);
            EXPECT_EQ(AudioUnitRender(upstream->instance, &flags, &time, 0, OpenWrapper::kFrames,
                                      &first.list()),
                      noErr);
            // The re-initialisation runs on another host thread. Calling get() on the temporary
            // future makes it finish between the two pulls.
            std::async(std::launch::async,
                       [&]
                       {
                           upstream->call(kAudioUnitUninitializeSelect);
                           upstream->call(kAudioUnitInitializeSelect);
                       })
                .get();
            // Reads, after the re-initialisation, the samples behind the pointers the first pull
            // handed out.
            EXPECT_TRUE(AllFinite(first));
            EXPECT_EQ(AudioUnitRender(upstream->instance, &flags, &time, 0, OpenWrapper::kFrames,
                                      &second.list()),
                      noErr);
            // Releases the other unit's held render, then collects its status.
            letGo.set_value();
            EXPECT_EQ(besideRender.get(), noErr);
        };
    };
    const Row rows[] = {
        {"saving the state while the audio thread automates",
         [](OpenWrapper& open, int)
         {
             // ClassInfo comes back as a retained property list, so the copy is released here. The
             // scope argument 0 is the global scope.
             CFPropertyListRef state = nullptr;
             UInt32 size = sizeof state;
             EXPECT_EQ(open.call(kAudioUnitGetPropertySelect, UInt32(kAudioUnitProperty_ClassInfo),
                                 0u, 0u, static_cast<void*>(&state), &size),
                       noErr);
             if (state != nullptr)
                 CFRelease(state);
         },
         [](OpenWrapper& open, int block)
         {
             // Automates the gain from 0.00 to 0.89 before every render.
             open.call(kAudioUnitSetParameterSelect, 0u, UInt32(kAudioUnitScope_Global), 0u,
                       Float32(block % 90) / 100.0f, 0u);
         },
         {},
         {noErr}},
        {"setting the same render callback again",
         [&](OpenWrapper& open, int)
         {
             SetProperty(open, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                         &callback, sizeof callback);
         },
         {},
         {},
         {noErr}},
        {"setting the same stream formats again",
         [&](OpenWrapper& open, int)
         {
             // The same four-channel format goes on both the input and the output scope.
             for (const AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
                 SetProperty(open, kAudioUnitProperty_StreamFormat, scope, &four, sizeof four);
         },
         {},
         {},
         {noErr}},
        {"lending external buffers to both buses",
         [&](OpenWrapper& open, int i)
         {
             // Alternates between the two vectors by i % 2. Each is 8192 floats, or 32768 bytes.
             const AudioUnitExternalBuffer buffer{reinterpret_cast<Byte*>(lent[i % 2].data()),
                                                  UInt32(lent[i % 2].size() * sizeof(float))};
             // i % 4 sends the buffer to the input for 0 and 1 and to the output for 2 and 3. Over
             // four calls, each scope is lent both vectors.
             SetProperty(open, kAudioUnitProperty_SetExternalBuffer,
                         i % 4 < 2 ? kAudioUnitScope_Input : kAudioUnitScope_Output, &buffer,
                         sizeof buffer);
         },
         {},
         {},
         {noErr}},
        {"uninitialising and initialising",
         [](OpenWrapper& open, int)
         {
             // A render that lands between these two calls may answer kAudioUnitErr_Uninitialized.
             open.call(kAudioUnitUninitializeSelect);
             open.call(kAudioUnitInitializeSelect);
         },
         {},
         {},
         {noErr, kAudioUnitErr_Uninitialized}},
        {"uninitialising from the render callback",
         [](OpenWrapper& open, int) { open.call(kAudioUnitInitializeSelect); },
         {},
         [](OpenWrapper& open) { open.call(kAudioUnitUninitializeSelect); },
         {noErr, kAudioUnitErr_Uninitialized}},
        {"re-setting the render callback from the render while another thread re-initialises",
         [](OpenWrapper& open, int)
         {
             // The render callback re-sets itself on every third call while this thread
             // re-initialises the unit.
             open.call(kAudioUnitUninitializeSelect);
             open.call(kAudioUnitInitializeSelect);
         },
         {},
         [&](OpenWrapper& open)
         {
             // Sets the very callback that is running, from inside that callback.
             SetProperty(open, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                         &callback, sizeof callback);
         },
         {noErr, kAudioUnitErr_Uninitialized}},
        {"disconnecting and reconnecting the input",
         [&](OpenWrapper& open, int i)
         {
             // Even i disconnects and odd i reconnects. Both structs have the same size, so
             // `sizeof callback` fits either.
             SetProperty(open, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                         i % 2 == 0 ? &none : &callback, sizeof callback);
         },
         {},
         {},
         {noErr, kAudioUnitErr_NoConnection}},
        {"changing the output format while uninitialised",
         [&](OpenWrapper& open, int)
         {
             // The output format ends each call back at four channels, matching the host's
             // buffers. A render in between may be refused with any of the listed statuses.
             open.call(kAudioUnitUninitializeSelect);
             for (const auto* format : {&two, &four})
                 SetProperty(open, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, format,
                             sizeof *format);
             open.call(kAudioUnitInitializeSelect);
         },
         {},
         {},
         {noErr, kAudioUnitErr_Uninitialized, kAudio_ParamError}},
        // The unit reads the upstream unit's buffers after the upstream render has returned.
        {"re-initialising the upstream unit and lending it a buffer in place of its memory",
         [&](OpenWrapper&, int i)
         {
             // The render reads the upstream buffers after the upstream render has returned, while
             // this thread re-initialises that unit and lends it memory in place of its own.
             upstream->call(kAudioUnitUninitializeSelect);
             upstream->call(kAudioUnitInitializeSelect);
             const AudioUnitExternalBuffer buffer{reinterpret_cast<Byte*>(lent[i % 2].data()),
                                                  UInt32(lent[i % 2].size() * sizeof(float))};
             SetProperty(*upstream, kAudioUnitProperty_SetExternalBuffer, kAudioUnitScope_Output,
                         &buffer, sizeof buffer);
         },
         {},
         {},
         {noErr, kAudioUnitErr_Uninitialized},
         true},
        {"pulling the upstream unit twice, re-initialised by a host thread between the pulls",
         [](OpenWrapper&, int) {},
         {},
         pullAcrossReinitialisation(false),
         {noErr}},
        {"the same while a render on another thread holds what the upstream unit retired",
         [](OpenWrapper&, int) {},
         {},
         pullAcrossReinitialisation(true),
         {noErr}},
    };

    // Every row gets fresh units, so nothing one row leaves behind reaches the next.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The false argument picks the path labelled "block".
        OpenWrapper source(false), open(false), other(false);
        // Points the pull lambdas at this row's units before any render starts.
        upstream = &source;
        beside = &other;
        ASSERT_EQ(source.initialize(), noErr);
        ASSERT_EQ(open.initialize(), noErr);
        ASSERT_EQ(other.initialize(), noErr);
        // The other unit's input swaps the upstream unit's input between two callbacks, then
        // waits inside the render.
        Feeder quiet[2],
            holder{&other, [&](OpenWrapper&)
                   {
                       // Picks quiet[0] or quiet[1] by the pull count. After the third pull, for
                       // example, pullTime is 3·kFrames, and 3 % 2 picks quiet[1]. Each swap
                       // replaces the upstream unit's input callback while this render is still
                       // inside its own callback.
                       const AURenderCallbackStruct swapped{
                           Feeder::Feed, &quiet[SInt64(pullTime) / OpenWrapper::kFrames % 2]};
                       SetProperty(source, kAudioUnitProperty_SetRenderCallback,
                                   kAudioUnitScope_Input, &swapped, sizeof swapped);
                       // Tells the pull it may go on. The wait that follows holds this render
                       // until both pulls are done.
                       holding.set_value();
                       letGo.get_future().wait();
                   }};
        // Sets the holder on the other unit for every row, but only the held row ever renders that
        // unit.
        const AURenderCallbackStruct holdingCallback{Feeder::Feed, &holder};
        SetProperty(other, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                    &holdingCallback, sizeof holdingCallback);
        // The feeder's action works on the row's main unit.
        feeder.open = &open;
        int callbackCalls = 0;
        // The counter advances only when the row has an in-callback action, which then runs on
        // every third callback.
        feeder.action = [&](OpenWrapper& unit)
        {
            if (row.inCallback && ++callbackCalls % 3 == 0)
                row.inCallback(unit);
        };
        // Connects the upstream unit's output 0 to input 0.
        const AudioUnitConnection connection{source.instance, 0, 0};
        // Upstream rows take their input through the connection, and every other row through the
        // feeder.
        ASSERT_EQ(row.fromUpstream
                      ? SetProperty(open, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input,
                                    &connection, sizeof connection)
                      : SetProperty(open, kAudioUnitProperty_SetRenderCallback,
                                    kAudioUnitScope_Input, &callback, sizeof callback),
                  noErr);

        std::atomic<bool> rendering{true};
        std::atomic<int> calls{0};
        // Touched only by the audio thread and read only after the join.
        std::vector<OSStatus> unexpected;
        int notFinite = 0;
        std::thread audio(
            [&]
            {
                // Renders at least kRenders blocks, keeps going until kOverlappingCalls control
                // calls have happened, and stops at kMostRenders.
                for (int block = 0;
                     block < kMostRenders && (block < kRenders || calls.load() < kOverlappingCalls);
                     ++block)
                {
                    if (row.beforeRender)
                        row.beforeRender(open, block);
                    const OSStatus status = open.render();
                    // Keeps every status the row does not allow, so a failure shows the values.
                    if (row.answers.count(status) == 0)
                        unexpected.push_back(status);
                    if (!AllFinite(open.out))
                        ++notFinite;
                }
                rendering = false;
            });
        // The control action repeats for as long as renders continue. Each completed call counts
        // toward the audio thread's stopping condition.
        for (int i = 0; rendering; ++i)
        {
            row.control(open, i);
            ++calls;
            // Yields so that a machine with few cores still runs the audio thread.
            std::this_thread::yield();
        }
        audio.join();

        EXPECT_EQ(unexpected, std::vector<OSStatus>{});
        EXPECT_EQ(notFinite, 0);
        // Whatever overlapped, the unit comes back to rendering.
        feeder.action = {};
        SetProperty(open, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, &callback,
                    sizeof callback);
        EXPECT_EQ(open.call(kAudioUnitInitializeSelect), noErr);
        EXPECT_EQ(open.render(), noErr);
    }
}

// Two host threads call the same unit, or two units, with conflicting requests. The test requires
// only that every row completes and that the unit renders afterwards.
TEST(AudioUnitWrapperConcurrency, HostCallsFromTwoThreadsTakeTurns)
{
    const CAStreamBasicDescription formats[] = {FloatFormat(4), FloatFormat(2)};
    CAStreamBasicDescription at48k = FloatFormat(4);
    at48k.mSampleRate = 48000.0;
    Feeder feeder;
    const AURenderCallbackStruct callbacks[] = {{nullptr, nullptr}, {Feeder::Feed, &feeder}};
    // Direct initialisation from prvalues is guaranteed elision, so the non-copyable Owned
    // wrappers fit in the array. The strings are released when the test ends.
    const Owned<CFStringRef> names[] = {Owned(MakeString("one")), Owned(MakeString("two"))};
    using O = OpenWrapper&;
    // Shorthands for the scopes used by the row lambdas.
    constexpr AudioUnitScope G = kAudioUnitScope_Global, I = kAudioUnitScope_Input,
                             Out = kAudioUnitScope_Output;
    // clang-format off
    const auto get = [](O open, AudioUnitPropertyID id, AudioUnitScope scope) {
        // A 40-byte buffer for any value read. The size goes in as the capacity.
        Byte value[40];
        UInt32 size = sizeof value;
        return open.call(kAudioUnitGetPropertySelect, id, scope, 0u, static_cast<void*>(value), &size); };
    // The size and writability are not checked. Only the overlap matters.
    const auto info = [](O open) { UInt32 size = 0; Boolean writable = false;
        open.call(kAudioUnitGetPropertyInfoSelect, 8u, I, 0u, &size, &writable); };
    // Passes the address and size of the value itself. For a name, that is the CFStringRef
    // pointer.
    const auto set = [](O open, AudioUnitPropertyID id, AudioUnitScope scope, const auto& value) {
        return SetProperty(open, id, scope, &value, sizeof value); };
    // Even rounds uninitialise and odd rounds initialise.
    const auto reinitialise = [](O open, int i) {
        open.call(i % 2 == 0 ? kAudioUnitUninitializeSelect : kAudioUnitInitializeSelect); };
    // A null source gives a connection with a null instance, which disconnects the input.
    const auto connect = [&](O open, const OpenWrapper* source) {
        return set(open, 1, I, AudioUnitConnection{source != nullptr ? source->instance : nullptr, 0, 0}); };

    // Listeners of the context name that do what a host's listener may: call units, or wait for
    // a call on another host thread.
    std::list<std::function<void()>> listeners;
    // A std::list keeps each function at a fixed address as more are added, and that address is
    // the user data RunListener invokes.
    const auto onContextName = [&](O open, std::function<void()> act) {
        open.call(kAudioUnitAddPropertyListenerSelect, 25u, &RunListener, static_cast<void*>(&listeners.emplace_back(act))); };
    // Each thread names a different unit, so the two units' listeners fire on different threads.
    const auto nameUnit = [&](O u, O, int i) { set(u, 25, G, names[i % 2].ref); };
    const auto nameOther = [&](O, O other, int i) { set(other, 25, G, names[i % 2].ref); };
    // The two listeners of a mirrored pair meet before they act: each then acts while the other
    // unit's call is under way.
    std::atomic<int> met{0};
    // Each caller takes a ticket, and the pair is the ticket divided by 2. Tickets 0 and 1 wait
    // until `met` reaches 2, and tickets 2 and 3 until it reaches 4.
    const auto meet = [&] { const int pair = met++ / 2;
        while (met.load() < 2 * (pair + 1)) std::this_thread::yield(); };

    struct Row {
        const char* name;
        std::function<void(O unit, O other, int i)> first, second;
        /** Before the threads start. */
        std::function<void(O unit, O other)> setup = {};
        /** After each round, once both threads are through it. */
        std::function<void(O unit, O other)> afterRound = {};
    };
    // Points at the row's third unit, which only the last row uses.
    OpenWrapper* third = nullptr;
    // Written by the two threads in the last row and read after both are through the round.
    OSStatus answers[2] = {};
    const Row rows[] = {
        {"a format get against a set", [&](O u, O, int) { get(u, 8, I); },
         [&](O u, O, int i) { set(u, 8, I, formats[i % 2]); }},
        {"latency against an output format set", [&](O u, O, int) { get(u, 12, G); },
         [&](O u, O, int i) { set(u, 8, Out, formats[i % 2]); }},
        {"property info against a render callback switch", [&](O u, O, int) { info(u); },
         [&](O u, O, int i) { set(u, 23, I, callbacks[i % 2]); }},
        {"initialising against an output format set", [&](O u, O, int i) { reinitialise(u, i); },
         [&](O u, O, int i) { set(u, 8, Out, formats[i % 2]); }},
        {"the context name from two threads", [&](O u, O, int) { set(u, 25, G, names[0].ref); },
         [&](O u, O, int) { set(u, 25, G, names[1].ref); }},
        {"reset and bypass against re-initialisation",
         [&](O u, O, int i) { u.call(kAudioUnitResetSelect, G, 0u); set(u, 21, G, UInt32(i % 2)); },
         [&](O u, O, int i) { reinitialise(u, i); }},
        {"two units connected to each other",
         [&](O u, O other, int) { connect(u, &other); }, [&](O u, O other, int) { connect(other, &u); }},
        {"listeners of two units that connect each to the other", nameUnit, nameOther, [&](O u, O other) {
             // The two listeners try to connect each unit from the other at the same time, so the
             // pair attempts a cycle.
             onContextName(u, [&] { meet(); connect(u, &other); });
             onContextName(other, [&] { meet(); connect(other, &u); }); }},
        {"listeners of two units that ask each the other", nameUnit, nameOther, [&](O u, O other) {
             onContextName(u, [&] { meet(); get(other, 8, Out); });
             onContextName(other, [&] { meet(); get(u, 8, Out); }); }},
        {"a listener that waits for a call on another host thread", nameUnit,
         [&](O u, O, int) { get(u, 12, G); }, [&](O u, O) { onContextName(u, [&] {
             // The listener blocks until a get on the same unit completes on another thread. A get
             // that had to wait for the call that fired the listener would never finish, and the
             // run would be stopped as stuck.
             std::async(std::launch::async, [&] { get(u, 12, G); }).get(); }); }},
        {"one input connected from two sources of different formats: the first stands",
         [&](O u, O other, int) { answers[0] = connect(u, &other); },
         [&](O u, O, int) { answers[1] = connect(u, third); },
         [&](O u, O other) {
             // Uninitialises the unit so a connection may change its input format. The two sources
             // then differ in sample rate: 48000 Hz and 44100 Hz.
             u.call(kAudioUnitUninitializeSelect);
             set(other, 8, Out, at48k);
             set(*third, 8, Out, FloatFormat(4)); },
         [&](O u, O) {
             // Exactly one connection succeeds, and the other is refused as not writable.
             EXPECT_EQ(std::min(answers[0], answers[1]), kAudioUnitErr_PropertyNotWritable);
             EXPECT_EQ(std::max(answers[0], answers[1]), noErr);
             // The input takes the rate of whichever source won. If the first thread's source won,
             // it is 48000 Hz; otherwise it is 44100 Hz.
             EXPECT_EQ(u.unit().GetStreamFormat(I, 0).mSampleRate, answers[0] == noErr ? 48000.0 : 44100.0);
             // Disconnects so both threads compete again in the next round.
             connect(u, nullptr); }},
    };
    // clang-format on
    for (const bool componentManager : {true, false})
        for (const Row& row : rows)
        {
            const std::string name =
                std::string(row.name) + (componentManager ? " (entry)" : " (block)");
            SCOPED_TRACE(name);
            // The previous row's listeners referred to units that are now gone. The pair count
            // restarts at zero so tickets pair up again.
            listeners.clear();
            met = 0;
            OpenWrapper unit(componentManager), other(componentManager), another(componentManager);
            third = &another;
            // Only the first unit is initialised. The others serve as sources and listeners.
            ASSERT_EQ(unit.initialize(), noErr);
            if (row.setup)
                row.setup(unit, other);
            // The threads call freely, for the most overlap; a row that checks after each round
            // has both start each round at once. A deadlock ends the program instead of hanging.
            constexpr int kRounds = 3000;
            // Only rows that check after each round run in lock-step.
            const bool inRounds = bool(row.afterRound);
            // Starting at -1 makes the waits for round 0 block until that round is announced.
            std::atomic<int> started{-1}, finished{-1};
            // Spins a while, then lets a machine with few cores run the other thread.
            const auto awaitRound = [&](const std::atomic<int>& round, int i)
            {
                // Returns at once in free-running rows. Otherwise it spins until the round reaches
                // i, yielding after 10000 spins.
                for (int spins = 0; inRounds && round.load() < i; ++spins)
                    if (spins > 10000)
                        std::this_thread::yield();
            };
            const auto rounds = [&]
            {
                std::thread second(
                    [&]
                    {
                        for (int i = 0; i < kRounds; ++i)
                        {
                            // Waits for the first thread to announce round i, so the two calls of
                            // a round start together.
                            awaitRound(started, i);
                            row.second(unit, other, i);
                            // Published only after the second thread's call, so the first thread
                            // knows that call has finished.
                            finished = i;
                        }
                    });
                for (int i = 0; i < kRounds; ++i)
                {
                    // Announced before the first thread's own call, so the two calls overlap.
                    started = i;
                    row.first(unit, other, i);
                    // Waits for the second thread's round i, so afterRound sees both answers.
                    awaitRound(finished, i);
                    if (inRounds)
                        row.afterRound(unit, other);
                }
                second.join();
            };
            // Runs on another thread so this thread can time it out.
            auto run = std::async(std::launch::async, rounds);
            // Aborts instead of returning, since the future's destructor would otherwise block on
            // the stuck threads.
            if (run.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
            {
                std::fprintf(stderr, "%s: stuck\n", name.c_str());
                std::abort();
            }
            // Whatever the two threads left, the unit comes back to rendering.
            connect(unit, nullptr);
            set(unit, 23, I, callbacks[1]);
            // Uninitialises first so initialise() starts from a known state before the closing
            // render.
            unit.call(kAudioUnitUninitializeSelect);
            EXPECT_EQ(unit.initialize(), noErr);
            EXPECT_EQ(unit.render(), noErr);
        }
}

// Holds the unit's mutex while the audio thread renders, sets a parameter, schedules one and sends
// MIDI. Each call must return while the lock is held.
TEST(AudioUnitWrapperConcurrency, TheAudioThreadsCallsNeverWaitForTheUnitsMutex)
{
    // An immediate change to 0.5 at offset 0 for parameter 0.
    const AudioUnitParameterEvent event = Immediate(0, 0.5f);
    for (const bool componentManager : {true, false})
    {
        OpenWrapper open(componentManager);
        ASSERT_EQ(open.initialize(), noErr);
        // The main thread takes the lock before the audio thread starts and holds it throughout.
        ASSERT_TRUE(open.unit().GetMutex()->Lock());
        // clang-format off
        auto audio = std::async(std::launch::async, [&] { return std::vector{open.render(),
            open.call(kAudioUnitSetParameterSelect, 0u, 0u, 0u, 0.5f, 0u),
            open.call(kAudioUnitScheduleParametersSelect, &event, 1u),
            open.call(kMusicDeviceMIDIEventSelect, 0x90u, 60u, 1u, 0u)}; });
        // clang-format on
        const bool finished = audio.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Unlocks before get(), so a call still waiting can finish and get() does not hang.
        open.unit().GetMutex()->Unlock();
        // Unfinished means at least one call was still blocked after ten seconds.
        EXPECT_TRUE(finished) << (componentManager ? "entry" : "block");
        // All four calls must answer noErr.
        EXPECT_EQ(audio.get(), std::vector<OSStatus>(4, noErr));
    }
}
