// Several instances played at once, each on its own audio thread, while a second thread
// automates their parameters through the host notification path, a third saves, restores and
// selects programs, and the message thread opens and closes their editors. The choices are
// seeded; the interleaving is not, so a failure names its seed but may need a few runs to recur.
#include "HostActions.h"
#include "HostSession.h"
#include "PluginEntry.h"
#include "StressSettings.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace Reliability
{
namespace
{

using Clock = std::chrono::steady_clock;

// Problems seen on any thread, reported by the test body.
class ProblemLog
{
public:
    // Only the first 20 problems are kept, so a fault repeated on every block cannot flood the
    // report.
    void add(const std::string& thread, const std::string& problem)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (problems.size() < 20)
            problems.push_back(thread + ": " + problem);
    }

    // Returns a copy taken under the lock.
    std::vector<std::string> all()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return problems;
    }

private:
    std::mutex mutex;
    std::vector<std::string> problems;
};

// What a wrapper receives: every parameter notification must carry a value inside 0 ... 1. The
// simulated hosts send only such values, so anything else comes from the plug-in itself.
class NotificationCheck : public juce::AudioProcessorListener
{
public:
    explicit NotificationCheck(ProblemLog& problemLog) : log(problemLog) {}

    // Runs on whichever thread changed the parameter, hence the atomic counter. The negated test
    // also catches NaN, which fails both comparisons.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        ++notifications;
        if (!(value >= 0.0f && value <= 1.0f))
            log.add("notification", "parameter " + std::to_string(index) + " announced as " +
                                        std::to_string(value));
    }
    // Only value notifications are checked.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::atomic<long> notifications{0};

private:
    ProblemLog& log;
};

// Each thread counts its steps; when one stops counting the process is stopped with the seed,
// instead of hanging until the test runner's timeout.
class Watchdog
{
public:
    // thread is declared after beats, timeout and stop, so it is constructed last and watch()
    // starts with them already set.
    Watchdog(std::vector<std::pair<std::string, const std::atomic<long>*>> beatsToWatch,
             double timeoutSeconds)
        : beats(std::move(beatsToWatch)), timeout(timeoutSeconds), thread([this] { watch(); })
    {
    }

    // The watch loop sees stop within one 100 ms sleep, so the join returns shortly after.
    ~Watchdog()
    {
        stop = true;
        thread.join();
    }

private:
    void watch()
    {
        // -1 never equals a counter, which starts at 0, so the first poll records each counter and
        // starts its clock.
        std::vector<long> last(beats.size(), -1);
        std::vector<Clock::time_point> lastChange(beats.size(), Clock::now());
        while (!stop)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (size_t i = 0; i < beats.size(); ++i)
            {
                const long beat = beats[i].second->load();
                if (beat != last[i])
                {
                    last[i] = beat;
                    lastChange[i] = Clock::now();
                }
                else if (std::chrono::duration<double>(Clock::now() - lastChange[i]).count() >
                         timeout)
                {
                    // Aborting rather than failing the test: a stuck thread could never be joined,
                    // so ending the process is the only way to report the seed.
                    std::cerr << "[reliability] hang: the " << beats[i].first
                              << " thread made no progress for " << timeout << " s; "
                              << StressSettings::get().replayHint() << std::endl;
                    std::abort();
                }
            }
        }
    }

    std::vector<std::pair<std::string, const std::atomic<long>*>> beats;
    double timeout;
    std::atomic<bool> stop{false};
    std::thread thread;
};

struct Instance
{
    // removeListener runs in the destructor body, before check and then processor are destroyed,
    // so the processor never keeps a listener that no longer exists.
    explicit Instance(ProblemLog& log) : processor(createPlugin()), check(log)
    {
        processor->addListener(&check);
    }
    ~Instance() { processor->removeListener(&check); }

    std::unique_ptr<juce::AudioProcessor> processor;
    NotificationCheck check;
    // Counted by the instance's audio thread and polled by the Watchdog.
    std::atomic<long> blocks{0};
};

class ThreadedStress : public ::testing::Test
{
protected:
    static constexpr int numInstances = 3;

    // One session per instance, prepared again each round with a new configuration; its block
    // sizes, configurations and bypass choices all come from this thread's seed.
    void playAudio(Instance& instance, std::uint64_t seed)
    {
        RandomHost random(seed);
        HostSession session(*instance.processor, random);
        const std::string name = "audio";
        while (!stop)
        {
            // The host stops its audio to change the settings, so preparation runs here, on the
            // audio thread, and never overlaps a block.
            if (auto problem = session.prepare(random.audioConfig()); !problem.empty())
                log.add(name, problem);
            bool bypassed = random.chance(0.2);
            // Between 5 and 60 blocks per preparation; stop is tested before each block, so a long
            // round does not delay shutdown.
            for (int block = random.integer(5, 60); block > 0 && !stop; --block)
            {
                // Bypass flips on about one block in ten.
                if (random.chance(0.1))
                    bypassed = !bypassed;
                automateParameters(*instance.processor, random, 0.5, HostValues::InRange);
                if (auto problem = session.playBlock(bypassed); !problem.empty())
                    log.add(name, problem);
                ++instance.blocks;
            }
        }
    }

    // Picks any instance and any parameter. Each instance needs at least one parameter, or the
    // index range drawn from is empty. Each change is bracketed by a gesture, as host automation
    // is.
    void automate(std::uint64_t seed)
    {
        RandomHost random(seed);
        while (!stop)
        {
            auto& processor = *instances[random.integer(0, numInstances - 1)]->processor;
            auto* parameter =
                processor.getParameters()[random.integer(0, processor.getParameters().size() - 1)];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(random.normalisedValue());
            parameter->endChangeGesture();
            // A host's display and text entry also run off the audio thread.
            const auto text = parameter->getText(parameter->getValue(), 64);
            const float parsed = parameter->getValueForText(text);
            if (!(parsed >= 0.0f && parsed <= 1.0f))
                log.add("automation",
                        "text '" + text.toStdString() + "' read back as " + std::to_string(parsed));
            // A 200 µs pause every 32 steps gives the other threads room to run.
            if (++automationSteps % 32 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void saveRestoreAndSelectPrograms(std::uint64_t seed)
    {
        RandomHost random(seed);
        while (!stop)
        {
            // from and to may be the same instance, in which case a processor restores its own
            // chunk.
            auto& from = *instances[random.integer(0, numInstances - 1)]->processor;
            auto& to = *instances[random.integer(0, numInstances - 1)]->processor;
            juce::MemoryBlock chunk;
            from.getStateInformation(chunk);
            // Project files from other machines and other versions: cut short or damaged.
            if (random.chance(0.2) && chunk.getSize() > 0)
            {
                // The new size runs from 0 to the full size, so the chunk is sometimes emptied and
                // sometimes left whole.
                chunk.setSize(
                    static_cast<size_t>(random.integer(0, static_cast<int>(chunk.getSize()))));
                // Then, half the time, one byte is overwritten with any value.
                if (chunk.getSize() > 0 && random.chance(0.5))
                    chunk[random.integer(0, static_cast<int>(chunk.getSize()) - 1)] =
                        static_cast<char>(random.integer(0, 255));
            }
            to.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
            if (random.chance(0.5))
            {
                // Indices from -2 to three past the last program, so invalid numbers are sent too;
                // afterwards the current program must still be a valid index.
                to.setCurrentProgram(random.integer(-2, to.getNumPrograms() + 2));
                if (to.getCurrentProgram() < 0 || to.getCurrentProgram() >= to.getNumPrograms())
                    log.add("state", "current program " + std::to_string(to.getCurrentProgram()));
                // Names are also asked for at invalid indices; only that the call returns is
                // tested.
                to.getProgramName(random.integer(-2, to.getNumPrograms() + 2));
            }
            // Even after a cut or damaged chunk, every parameter must be back in range.
            if (auto problem = parameterRangeProblem(to); !problem.empty())
                log.add("state", problem + " after a restore");
            ++stateSteps;
            // A pause of up to 3 ms between restores.
            std::this_thread::sleep_for(std::chrono::microseconds(random.integer(0, 3000)));
        }
    }

    // On the message thread: editors opened, painted off-screen and closed while everything
    // else runs. They are never added to the desktop (no window manager under a bare X server).
    void openAndCloseEditors(RandomHost& random, double seconds)
    {
        // Editors open at the moment, keyed by instance index; each is deleted in the loop or
        // after it, once.
        std::map<int, juce::AudioProcessorEditor*> open;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end)
        {
            const int index = random.integer(0, numInstances - 1);
            auto& processor = *instances[static_cast<size_t>(index)]->processor;
            // A closed editor is opened; an open one is painted or closed, with even odds.
            if (open.count(index) == 0)
            {
                if (auto* editor = processor.createEditorIfNeeded())
                    open[index] = editor;
                else
                    log.add("message", "no editor");
            }
            else if (random.chance(0.5))
            {
                // Paints into an image, so the editor's paint code runs without a window.
                open[index]->createComponentSnapshot(open[index]->getLocalBounds(), true, 1.0f);
            }
            else
            {
                delete open[index];
                open.erase(index);
            }
            // Runs the message loop for 2 to 30 ms, so queued messages such as timer callbacks and
            // async updates are delivered between steps.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(random.integer(2, 30));
            ++messageSteps;
        }
        // Editors still open when the time runs out are deleted here, before the test sets stop.
        for (auto& [index, editor] : open)
            delete editor;
    }

    ProblemLog log;
    std::vector<std::unique_ptr<Instance>> instances;
    std::atomic<bool> stop{false};
    std::atomic<long> automationSteps{0}, stateSteps{0}, messageSteps{0};
};

TEST_F(ThreadedStress, InstancesSurviveConcurrentAutomationStateEditorsAndReconfiguration)
{
    const auto& settings = StressSettings::get();
    SCOPED_TRACE(settings.replayHint());
    // The instances are built before any thread starts, and only destroyed after all have been
    // joined.
    for (int i = 0; i < numInstances; ++i)
        instances.push_back(std::make_unique<Instance>(log));

    // One counter per thread: the three named ones, then one per audio thread.
    std::vector<std::pair<std::string, const std::atomic<long>*>> beats = {
        {"automation", &automationSteps}, {"state", &stateSteps}, {"message", &messageSteps}};
    for (auto& instance : instances)
        beats.emplace_back("audio", &instance->blocks);

    {
        // Declared before threads, so it is destroyed after them and keeps watching through the
        // joins; a thread stuck for 60 s aborts the run.
        const Watchdog watchdog(beats, 60.0);
        std::vector<std::thread> threads;
        // Every thread's seed is offset from the printed one: seed 42 gives 43, 44 and 45 for
        // audio, 142 for automation, 242 for state and 342 for editors.
        for (int i = 0; i < numInstances; ++i)
            threads.emplace_back(
                [this, i, &settings]
                { playAudio(*instances[static_cast<size_t>(i)], settings.seed + 1 + i); });
        threads.emplace_back([this, &settings] { automate(settings.seed + 100); });
        threads.emplace_back([this, &settings]
                             { saveRestoreAndSelectPrograms(settings.seed + 200); });

        RandomHost random(settings.seed + 300);
        // The editor loop sets the length of the whole run, 10 s times the scale (2.5 s at 0.25);
        // setting stop afterwards ends every other loop.
        openAndCloseEditors(random, settings.scaledSeconds(10.0));
        stop = true;
        for (auto& thread : threads)
            thread.join();
    }

    // Read only after the joins, when no thread can add to the log.
    for (const auto& problem : log.all())
        ADD_FAILURE() << problem;
    for (auto& instance : instances)
    {
        // Each instance must have played and announced something, or the run proved nothing about
        // it.
        EXPECT_GT(instance->blocks.load(), 0) << "an audio thread never played a block";
        EXPECT_GT(instance->check.notifications.load(), 0) << "no parameter notification arrived";
    }
    EXPECT_GT(stateSteps.load(), 0);
    EXPECT_GT(messageSteps.load(), 0);
    // Indices 0 to 2 match numInstances.
    std::cout << "[reliability] " << instances[0]->blocks.load() << ", "
              << instances[1]->blocks.load() << " and " << instances[2]->blocks.load()
              << " blocks, " << automationSteps.load() << " automation steps, " << stateSteps.load()
              << " state steps, " << messageSteps.load() << " editor steps" << std::endl;
    instances.clear();
}

} // namespace
} // namespace Reliability
