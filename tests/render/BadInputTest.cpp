// Everything a user can get wrong: a one-line error naming the problem, exit status 2 and no
// file left behind.
#include "RenderHarness.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RenderTest;

namespace
{

// One refusal: a name that becomes the test's name, the renderer's arguments, and fragments that
// must each appear in its message.
struct BadCase
{
    const char* name;
    std::vector<juce::String> arguments; // DIR stands for the test's folder
    std::vector<std::string> expectedInMessage;

    // gtest prints a failing case by its name instead of its raw bytes.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class RenderRefuses : public ::testing::TestWithParam<BadCase>
{
protected:
    // Every input any case needs is written before each case. The listing taken at the start of a
    // test therefore already holds them, and only files the renderer creates can change it.
    void SetUp() override
    {
        // Two channels of 4800 frames at 48 kHz, 24-bit: a valid input for the cases about options
        // and output.
        writeAudio(scratch.file("in.wav"), testMusic(2, 4800, 48000.0), 48000.0, 24);
        writeAudio(scratch.file("six.wav"), testMusic(6, 4800, 48000.0), 48000.0, 16);
        // 8000 Hz lies below the 22050 Hz the RateTooLow case expects as the lowest accepted rate.
        writeAudio(scratch.file("slow.wav"), testMusic(1, 4800, 8000.0), 8000.0, 16);
        // Text under a .wav name, so only the content shows it is not audio.
        scratch.file("text.wav").replaceWithText("these are not samples\n");
        scratch.file("text.bin").replaceWithText("not a chunk at all\n");
        // A well-formed chunk from some other plug-in.
        juce::MemoryBlock foreign;
        // copyXmlToBinary gives a well-formed chunk, so the refusal has to come from its root
        // element, which StateOfAnotherPlugin expects to see named.
        juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("OTHER"), foreign);
        scratch.file("foreign.bin").replaceWithData(foreign.getData(), foreign.getSize());
        scratch.file("sub").createDirectory();
        // A damaged chunk that once made the XML reader loop for ever.
        copySeed("state/processing-instruction-in-open-element", "damaged.bin");
        // A WAV whose "smpl" chunk claims 486 MB: JUCE's reader would loop for minutes.
        copySeed("audio-file/smpl-chunk-longer-than-file.wav", "overlong.wav");
        // An AIFF claiming 30000-bit samples: JUCE's reader would never return from a read.
        copySeed("audio-file/aiff-frame-wider-than-reader-buffer.aiff", "wide.aiff");
        // Ten "COMT" chunks of two bytes, each counting 65535 comments: JUCE's reader builds
        // them all, and a few hundred such chunks kept it busy for minutes.
        copySeed("audio-file/aiff-comments-counted-past-chunk.aiff", "comments.aiff");
        // An AIFF counting 2^31 frames and more: JUCE reads the count as negative and overruns
        // the buffer it reads into.
        copySeed("audio-file/aiff-frame-count-past-2-pow-31.aiff", "negative.aiff");
    }

    // A committed fuzz seed, copied into the test's folder under `name`.
    void copySeed(const char* seed, const char* name)
    {
        // An ASSERT here returns only from this helper. gtest still records the failure, and <<
        // seed names the file that could not be copied.
        ASSERT_TRUE(juce::File(TARVEL_SOURCE_DIR)
                        .getChildFile(juce::String("fuzz/corpus/") + seed)
                        .copyFileTo(scratch.file(name)))
            << seed;
    }

    // replace swaps every occurrence of DIR in each argument for the scratch folder's full path.
    std::vector<juce::String> expand(const std::vector<juce::String>& arguments) const
    {
        std::vector<juce::String> result;
        for (const auto& argument : arguments)
            result.push_back(argument.replace("DIR", scratch.path().getFullPathName()));
        return result;
    }

    ScratchFolder scratch;
};

// Every refusal must exit with 2 and print one line starting with the program's prefix. The line
// must hold each expected fragment, and the folder listing must be left unchanged.
TEST_P(RenderRefuses, withOneLineAndStatus2)
{
    const BadCase& c = GetParam();
    // Taken before the run, so neither out.wav nor a temporary nor anything else the renderer
    // writes can go unnoticed.
    const juce::StringArray before = scratch.names();

    const auto run = runRenderer(expand(c.arguments));

    EXPECT_EQ(run.exitCode, 2) << run.output;
    // trim drops the final newline, so a single line has no '\n' left.
    const juce::String message = juce::String(run.output).trim();
    EXPECT_TRUE(message.startsWith("tarvel-render: ")) << run.output;
    EXPECT_FALSE(message.containsChar('\n')) << run.output;
    for (const auto& expected : c.expectedInMessage)
        EXPECT_NE(run.output.find(expected), std::string::npos)
            << "missing \"" << expected << "\" in: " << run.output;
    EXPECT_EQ(scratch.names(), before) << "files were left behind";
}

// The lambda names each test from its case, so names must be letters and digits only.
// OutputIsInput reaches the input through sub/.., so the two paths differ as text but name the
// same file. StateNotARegularFile uses /dev/zero, which has no end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderRefuses,
    ::testing::Values(
        BadCase{"MissingInput", {"DIR/none.wav", "DIR/out.wav"}, {"not found", "none.wav"}},
        BadCase{"InputIsFolder", {"DIR/sub", "DIR/out.wav"}, {"folder", "sub"}},
        BadCase{"NotAudio", {"DIR/text.wav", "DIR/out.wav"}, {"not an audio file", "text.wav"}},
        BadCase{"WavChunkLongerThanFile",
                {"DIR/overlong.wav", "DIR/out.wav"},
                {"damaged WAV file", "\"smpl\" chunk", "overlong.wav"}},
        BadCase{"AiffSampleWidthUndecodable",
                {"DIR/wide.aiff", "DIR/out.wav"},
                {"damaged audio file", "30000-bit samples", "wide.aiff"}},
        BadCase{"AiffCommentsCountedPastChunk",
                {"DIR/comments.aiff", "DIR/out.wav"},
                {"damaged AIFF file", "\"COMT\" chunk", "comments.aiff"}},
        BadCase{"AiffFrameCountNegative",
                {"DIR/negative.aiff", "DIR/out.wav"},
                {"damaged audio file", "negative number of samples", "negative.aiff"}},
        BadCase{"SixChannels", {"DIR/six.wav", "DIR/out.wav"}, {"6 channels", "mono and stereo"}},
        BadCase{"RateTooLow", {"DIR/slow.wav", "DIR/out.wav"}, {"8000 Hz", "22050 to 384000"}},
        BadCase{"UnknownParameter",
                {"--set", "Treble=3", "DIR/in.wav", "DIR/out.wav"},
                {"unknown parameter \"Treble\"",
                 "EQIn, LowFreq, LowBoost, MidFreq, MidCut, HiFreq, HiBoost, Pow"}},
        BadCase{"UnknownChoice",
                {"--set", "LowFreq=650 CPS", "DIR/in.wav", "DIR/out.wav"},
                {"LowFreq", "650 CPS", "200 CPS, 300 CPS, 500 CPS, 700 CPS, 1000 CPS"}},
        BadCase{"AmountTooLarge",
                {"--set", "LowBoost=12", "DIR/in.wav", "DIR/out.wav"},
                {"LowBoost", "0 to 10"}},
        BadCase{"AmountNotANumber",
                {"--set", "HiBoost=lots", "DIR/in.wav", "DIR/out.wav"},
                {"HiBoost", "lots"}},
        BadCase{"LevelTooLow",
                {"--set", "Pow=-12", "DIR/in.wav", "DIR/out.wav"},
                {"Pow", "Off or a level"}},
        BadCase{"SwitchNotOnOff",
                {"--set", "EQIn=yes", "DIR/in.wav", "DIR/out.wav"},
                {"EQIn", "Off, On"}},
        BadCase{
            "SetWithoutValue", {"--set", "LowBoost", "DIR/in.wav", "DIR/out.wav"}, {"ID=VALUE"}},
        BadCase{"UnknownPreset",
                {"--preset", "Loud", "DIR/in.wav", "DIR/out.wav"},
                {"unknown preset \"Loud\"", "Default, Round", "BrokenTweeter"}},
        BadCase{"PresetNumberTooHigh",
                {"--preset", "9", "DIR/in.wav", "DIR/out.wav"},
                {"unknown preset \"9\""}},
        BadCase{"StateNotAChunk",
                {"--state", "DIR/text.bin", "DIR/in.wav", "DIR/out.wav"},
                {"bad state file", "text.bin"}},
        BadCase{"StateOfAnotherPlugin",
                {"--state", "DIR/foreign.bin", "DIR/in.wav", "DIR/out.wav"},
                {"bad state file", "OTHER"}},
        BadCase{"StateDamaged",
                {"--state", "DIR/damaged.bin", "DIR/in.wav", "DIR/out.wav"},
                {"bad state file", "not readable XML"}},
        BadCase{"StateNotARegularFile",
                {"--state", "/dev/zero", "DIR/in.wav", "DIR/out.wav"},
                {"bad state file", "not a regular file"}},
        BadCase{"StateMissing",
                {"--state", "DIR/none.bin", "DIR/in.wav", "DIR/out.wav"},
                {"state file not found"}},
        BadCase{"OutputIsInput", {"DIR/in.wav", "DIR/sub/../in.wav"}, {"overwrite the input"}},
        BadCase{"OutputFolderMissing",
                {"DIR/in.wav", "DIR/nowhere/out.wav"},
                {"folder does not exist", "nowhere"}},
        BadCase{
            "OutputFormatUnknown", {"DIR/in.wav", "DIR/out.mp3"}, {".wav, .aif, .aiff or .flac"}},
        BadCase{"FloatIntoFlac",
                {"--bits", "32", "DIR/in.wav", "DIR/out.flac"},
                {"16 or 24", "--bits 32"}},
        BadCase{"BadBits", {"--bits", "20", "DIR/in.wav", "DIR/out.wav"}, {"--bits", "\"20\""}},
        BadCase{"BadBlock", {"--block", "0", "DIR/in.wav", "DIR/out.wav"}, {"--block", "\"0\""}},
        BadCase{"BlockNotANumber",
                {"--block=big", "DIR/in.wav", "DIR/out.wav"},
                {"--block", "\"big\""}},
        BadCase{"UnknownOption",
                {"--turbo", "DIR/in.wav", "DIR/out.wav"},
                {"unknown option \"--turbo\""}},
        BadCase{"OptionWithoutValue",
                {"DIR/in.wav", "DIR/out.wav", "--preset"},
                {"--preset needs a value"}},
        BadCase{"NoOutput", {"DIR/in.wav"}, {"missing OUT"}},
        BadCase{"NothingToDo", {}, {"missing IN and OUT"}},
        BadCase{"TooManyFiles",
                {"DIR/in.wav", "DIR/out.wav", "DIR/more.wav"},
                {"unexpected argument", "more.wav"}},
        BadCase{"RateOptionOutOfRange",
                {"--rate", "8000", "--response", "DIR/r.png"},
                {"--rate", "22050 to 384000"}},
        BadCase{"ResponseOverOutput",
                {"--response", "DIR/out.wav", "DIR/in.wav", "DIR/out.wav"},
                {"named twice", "out.wav"}},
        BadCase{"ResponseFolderMissing",
                {"--response", "DIR/nowhere/plot.png"},
                {"folder does not exist"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// An existing output survives a render that fails before it starts and one that is
// interrupted half-way, and no temporary file stays behind.
TEST(RenderInterrupted, leavesExistingOutputAlone)
{
    // Sixty seconds at 96 kHz, 5,760,000 frames per channel, so the render is still running when
    // it is interrupted.
    ScratchFolder scratch;
    const double rate = 96000.0;
    writeAudio(scratch.file("long.wav"), testMusic(2, static_cast<int>(60.0 * rate), rate), rate,
               16);
    const juce::File out = scratch.file("out.wav");
    // Each check compares against this text, showing the earlier output was neither replaced nor
    // removed.
    out.replaceWithText("an earlier render");

    // 1 is not among the LowFreq choices, so this run is refused before rendering.
    const auto refused = runRenderer(
        {"--set", "LowFreq=1", scratch.file("long.wav").getFullPathName(), out.getFullPathName()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(out.loadFileAsString(), "an earlier render");

    // Started with posix_spawnp, so the test holds the pid it must signal and wait for.
    std::vector<std::string> command;
    for (const auto& word : rendererCommand())
        command.push_back(word.toStdString());
    // With 16-sample blocks the 5,760,000 frames take 360,000 blocks.
    for (const char* argument : {"--double", "--block", "16"})
        command.emplace_back(argument);
    command.push_back(scratch.file("long.wav").getFullPathName().toStdString());
    command.push_back(out.getFullPathName().toStdString());
    // argv points into the strings of command, which must stay alive and unchanged until the
    // spawn; it ends with nullptr as exec requires.
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH when argv[0] has no slash, and passes this process's environment.
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    // Wait until the render is writing its temporary file, then interrupt it.
    const auto isTemporary = [](const juce::String& name) { return name.startsWith(".out_temp"); };
    bool writing = false;
    // Polls every 10 ms, up to 1000 times, about 10 s in all.
    for (int attempt = 0; attempt < 1000 && !writing; ++attempt)
    {
        juce::Thread::sleep(10);
        const auto names = scratch.names();
        writing = std::any_of(names.begin(), names.end(), isTemporary);
    }
    ASSERT_TRUE(writing) << "the render never started writing";
    // A further 100 ms, so part of the output is already written when the signal arrives.
    juce::Thread::sleep(100);
    // SIGINT, as Ctrl+C sends from a terminal.
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    // The renderer must catch SIGINT and exit by itself; WIFEXITED is false if the signal killed
    // it. 130 is 128 plus SIGINT's number 2, the shell convention for an interrupt.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(out.loadFileAsString(), "an earlier render");
    const auto names = scratch.names();
    // The temporary must be gone after the interrupt as well.
    EXPECT_FALSE(std::any_of(names.begin(), names.end(), isTemporary))
        << names.joinIntoString(", ").toStdString();
}

} // namespace
