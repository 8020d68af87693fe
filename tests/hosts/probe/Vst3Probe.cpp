/*
 * Command-line entry for a probe tool. main turns each argument after the program name into a
 * UTF-8 JUCE string and rejects an empty list with the usage text. It then starts JUCE's GUI
 * runtime and passes the arguments to run. run picks a Probe function by the first word and the
 * exact argument count, and resolves relative paths against the current working directory. An
 * unknown command or a wrong count prints the usage text to stderr and exits with 2.
 */
#include "Probe.h"

#include <iostream>

namespace
{
constexpr const char* usage = R"(Usage: tarvel-vst3-probe check BUNDLE OUT.wav
       tarvel-vst3-probe editor BUNDLE SECONDS
       tarvel-vst3-probe platform
       tarvel-vst3-probe audio-path
       tarvel-vst3-probe compare REFERENCE.wav CANDIDATE.wav LIMIT_DB
)";

int usageError()
{
    std::cerr << usage;
    // Exit code 2 marks a misuse of the command line, apart from the results of the Probe
    // functions.
    return 2;
}

juce::File argumentFile(const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(argument);
}

int run(const juce::StringArray& arguments)
{
    // arguments[0] always exists here because main rejects an empty list before calling run.
    const juce::String& command = arguments[0];
    // The size counts the command itself, so check with its two operands needs a size of 3.
    if (command == "check" && arguments.size() == 3)
        return Probe::checkAndRender(argumentFile(arguments[1]), argumentFile(arguments[2]));
    if (command == "editor" && arguments.size() == 3)
        return Probe::showEditor(argumentFile(arguments[1]), arguments[2].getIntValue());
    if (command == "platform" && arguments.size() == 1)
        return Probe::reportPlatform();
    if (command == "audio-path" && arguments.size() == 1)
        return Probe::checkAudioPath();
    if (command == "compare" && arguments.size() == 4)
        return Probe::compareFiles(argumentFile(arguments[1]), argumentFile(arguments[2]),
                                   arguments[3].getDoubleValue());
    return usageError();
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    if (arguments.isEmpty())
        return usageError();

    // The initialiser lives until main returns, so every Probe call runs with JUCE set up. A bare
    // invocation never starts it, because the usage check comes first.
    juce::ScopedJuceInitialiser_GUI juce;
    return run(arguments);
}
