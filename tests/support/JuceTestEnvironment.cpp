// One JUCE GUI initialiser for the whole test process: parameter states, timers and
// components need a message manager. The process also gets a home folder of its own, so no
// test reads or writes the real user's settings, whatever they hold.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <unistd.h>

namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::filesystem::temp_directory_path() /
               ("tarvel-tests-home-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home / ".config");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

private:
    std::filesystem::path home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
