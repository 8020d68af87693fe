// What Ctrl-C and SIGTERM do: while audio is rendered, the first only asks the loop to stop so
// that it finishes cleanly; a second one, or one at any other time (reading, measuring, writing a
// plot), ends the program at once with status 130 and removes the temporary file being written.
#include "StopRequest.h"
#include "RenderHarness.h"

#include <csignal>

using namespace RenderTest;
using namespace QBK::Render;

namespace
{

TEST(StopRequestDeathTest, OutsideTheRenderLoopASignalEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        EXPECT_EXIT(
            {
                installStopRequestHandlers();
                std::raise(signal);
                std::exit(0);
            },
            ::testing::ExitedWithCode(130), "stopped")
            << signal;
}

TEST(StopRequestDeathTest, WhileRenderingTheFirstSignalAsksAndTheSecondEndsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto& stopRequested = installStopRequestHandlers();
            const ScopedAudioRendering rendering;
            std::raise(SIGINT);
            if (!stopRequested.load())
                std::exit(1);
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::ExitedWithCode(130), "stopped");
}

TEST(StopRequestDeathTest, AnImmediateExitRemovesThePartialFile)
{
    // Forked, not re-run, so that the child sees the parent's scratch folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    ScratchFolder scratch;
    const juce::File partial = scratch.file(".out.wav.partial");
    ASSERT_TRUE(partial.replaceWithText("half a render"));
    EXPECT_EXIT(
        {
            installStopRequestHandlers();
            const RemovedOnImmediateExit cleanup(partial);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::ExitedWithCode(130), "stopped");
    EXPECT_FALSE(partial.exists());

    const juce::File kept = scratch.file("kept.wav");
    ASSERT_TRUE(kept.replaceWithText("a finished render"));
    {
        const RemovedOnImmediateExit cleanup(kept);
    }
    EXPECT_EXIT(
        {
            installStopRequestHandlers();
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::ExitedWithCode(130), "stopped");
    EXPECT_TRUE(kept.exists()) << "a file no longer registered was removed";
}

} // namespace
