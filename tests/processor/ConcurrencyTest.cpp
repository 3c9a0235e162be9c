// Runs the audio path while host threads change gain, direction and state, as real hosts do.
// Meant for ThreadSanitizer: any unsynchronised shared field shows up as a race.
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST(SharedFields, ParameterDirectionAndStateChangesRaceFreeWithTheAudioThread)
{
    LoomcraftAudioProcessor p;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};

    std::thread audio(
        [&]
        {
            const auto input = veridane::test::rampBlock(256);
            auto block = input;
            juce::MidiBuffer midi;
            while (running.load())
            {
                block.makeCopyOf(input, true);
                p.processBlock(block, midi);
                for (int c = 0; c < 4; ++c)
                    ASSERT_TRUE(std::isfinite(block.getSample(c, 255)));
                blocks.fetch_add(1);
            }
        });

    std::thread automation(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                p.setParameter(0, float(i % 100) / 100.0f);
        });

    std::thread host(
        [&]
        {
            for (int i = 0; i < 500; ++i)
            {
                p.setConversionMode(i % 2);
                juce::MemoryBlock state;
                p.getStateInformation(state);
                p.setStateInformation(state.getData(), int(state.getSize()));
            }
        });

    std::thread editor(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                if (p.stateChanged.exchange(false, std::memory_order_acquire))
                    (void)(p.getParameter(0) + float(p.idxInputConfig.load()));
                for (auto& level : p.meterLevels)
                    ASSERT_LE(level.load(std::memory_order_relaxed), 1.0f);
            }
        });

    automation.join();
    host.join();
    editor.join();
    while (blocks.load() < 20)
        std::this_thread::yield();
    running = false;
    audio.join();

    // The last writes win once everything has stopped.
    p.setParameter(0, 0.9f);
    p.setConversionMode(0);
    EXPECT_EQ(p.getParameter(0), 0.9f);
    EXPECT_EQ(p.idxInputConfig.load(), 0);
}

TEST(SharedFields, GainMutedAgainAfterTheChunkStartNeverTurnsFiniteInputIntoNaN)
{
    // W at 3e38 goes to inf through its factor. Settled at mute before each block while a host
    // thread flips the target, the stage may find it unity at a chunk's start, then 0 again at its
    // first group, and hold 0. Only blocks the target moved under count: the threads ran at once.
    LoomcraftAudioProcessor p;
    std::atomic<bool> running{true};
    std::thread automation(
        [&]
        {
            for (int i = 0; running.load(std::memory_order_relaxed); ++i)
                p.setParameter(0, i % 2 == 0 ? 0.9f : -0.5f);
        });
    const auto input = veridane::test::constantBlock(16, 3.0e38f);
    auto block = input;
    int overlapped = 0, nonFinite = 0;
    for (int n = 0; overlapped < 20000 && n < 10000000; ++n)
    {
        p.currentGain = 0.0f; // this thread is the audio thread
        block.makeCopyOf(input, true);
        const float target = p.targetGain.load();
        veridane::test::process(p, block);
        overlapped += p.targetGain.load() != target;
        nonFinite += !std::isfinite(block.getSample(0, 15));
    }
    running = false;
    automation.join();
    EXPECT_EQ(nonFinite, 0) << "blocks that left as inf or NaN";
}
