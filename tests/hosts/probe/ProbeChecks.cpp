/*
 * Drives a built VST3 bundle through JUCE's own plug-in host and prints one verdict per fact,
 * alongside a report of the machine's kernel sets, flush-to-zero, typeface and artwork.
 * checkAndRender loads two instances: it checks the first's parameters, programs, fresh state
 * chunk and latency, applies the render settings and saves its chunk, then restores a hand-written
 * chunk and the saved one into the second and renders the test signal through it. Tarvel's chunk
 * is reached by unwrapping the host's XML state (componentState) and written back the same way
 * (restoreChunk). Every check goes through one Verdict, whose count decides the exit status.
 * showEditor and reportPlatform reuse load and Verdict but share no other state.
 */
#include "CommonBinaryData.h"
#include "EmbeddedResources.h"
#include "PluginBinaryData.h"
#include "Probe.h"
#include "ScopedFlushToZero.h"
#include "TarvelDsp.h"
#include "TarvelExpectations.h"
#include "TestSignal.h"
#include "Vst3State.h"
#include "WetPathKernels.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>

namespace Probe
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int renderSeconds = 2;
// 313 = 9 bytes of framing (4 magic, 4 length, 1 trailing zero; see chunkSize) plus 304 bytes of
// XML for a fresh instance.
constexpr size_t freshChunkSize = 313;

// Counts the checks that failed and says which.
class Verdict
{
public:
    // Prints the line whatever the outcome, so the output lists passes as well as failures.
    void expect(bool holds, const juce::String& what)
    {
        std::cout << (holds ? "ok     " : "FAILED ") << what << '\n';
        if (!holds)
            ++failures;
    }
    int exitStatus() const { return failures == 0 ? 0 : 1; }

private:
    int failures = 0;
};

// Members are destroyed in reverse order, so the plugin instance always goes before the format
// that created it.
struct Hosted
{
    std::unique_ptr<juce::VST3PluginFormat> format = std::make_unique<juce::VST3PluginFormat>();
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// JUCE 7.0.5's Windows host opens the module itself, not the bundle folder around it.
juce::File moduleOf(const juce::File& bundle)
{
#if JUCE_WINDOWS
    // A bundle folder such as Tarvel.vst3 becomes Tarvel.vst3/Contents/x86_64-win/Tarvel.vst3; a
    // path that is already a file passes through unchanged.
    if (bundle.isDirectory())
        return bundle.getChildFile("Contents")
            .getChildFile("x86_64-win")
            .getChildFile(bundle.getFileName());
#endif
    return bundle;
}

std::unique_ptr<Hosted> load(const juce::File& bundle)
{
    auto hosted = std::make_unique<Hosted>();
    juce::OwnedArray<juce::PluginDescription> types;
    hosted->format->findAllTypesForFile(types, moduleOf(bundle).getFullPathName());
    if (types.isEmpty())
    {
        std::cout << "FAILED no VST3 plug-in found in " << bundle.getFullPathName() << '\n';
        return nullptr;
    }
    juce::String error;
    // Only the first description is used, even if the module lists several types; a null return
    // means both failures have been printed and the caller gives up.
    hosted->plugin =
        hosted->format->createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
    if (hosted->plugin == nullptr)
    {
        std::cout << "FAILED cannot create the plug-in: " << error << '\n';
        return nullptr;
    }
    return hosted;
}

void prepare(juce::AudioPluginInstance& plugin)
{
    // Buses are enabled before prepareToPlay so the instance is prepared with its full channel
    // layout.
    plugin.enableAllBuses();
    plugin.prepareToPlay(sampleRate, blockSize);
}

void process(juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& signal)
{
    juce::MidiBuffer midi;
    // Processes in place: each part is a view into `signal` at offset `start`, so the output
    // replaces the input. Two seconds at 48 kHz (96000 samples) give 187 full blocks of 512 and a
    // last block of 256.
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> part(signal.getArrayOfWritePointers(), numChannels, start, length);
        plugin.processBlock(part, midi);
    }
}

juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin,
                                              const juce::String& name)
{
    // Returns the first parameter whose name matches exactly, or null; callers treat null as a
    // failed check.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(1024) == name)
            return parameter;
    return nullptr;
}

// The host's state is XML holding the component's state, which starts with Tarvel's own chunk
// (the wrapper appends its private data after it).
juce::MemoryBlock componentState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    return HostTest::chunkFromVst3State(hostState);
}

// Tarvel's chunk within the component's state: magic, length L, L bytes of XML, a zero.
size_t chunkSize(const juce::MemoryBlock& component)
{
    // Anything shorter than 9 bytes or without the four magic bytes yields 0, which can never
    // equal freshChunkSize and so fails the caller's check.
    if (component.getSize() < 9 || component[0] != 0x56 || component[1] != 0x43 ||
        component[2] != 0x32 || component[3] != 0x21)
        return 0;
    // The length is read little-endian from bytes 4 to 7; a length of 304 gives 313.
    const auto length = juce::ByteOrder::littleEndianInt(component.begin() + 4);
    return 9 + length;
}

// A host state whose component part is `chunk`, as a host saved it.
void restoreChunk(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock hostState;
    // The instance's current host state serves as a template, so the wrapper's XML around the
    // component part keeps whatever else it held; only the IComponent text is replaced.
    plugin.getStateInformation(hostState);
    auto xml =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    // Without an IComponent element nothing is restored and nothing is reported; the caller's
    // following check is what fails.
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return;
    auto* component = xml->getChildByName("IComponent");
    component->deleteAllTextElements();
    component->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary(*xml, restored);
    plugin.setStateInformation(restored.getData(), (int)restored.getSize());
}

juce::MemoryBlock chunkFromText(const juce::String& xml)
{
    const auto text = xml.toStdString();
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out(chunk, false);
    // MemoryOutputStream writes ints little-endian, so this constant comes out as exactly the four
    // bytes chunkSize checks for, followed by the length, the text and the terminating zero.
    out.writeInt(0x21324356);
    out.writeInt((int)text.size());
    out.write(text.data(), text.size());
    out.writeByte(0);
    return chunk;
}

void checkParameters(juce::AudioPluginInstance& plugin, Verdict& verdict)
{
    juce::StringArray names;
    for (auto* parameter : plugin.getParameters())
        names.add(parameter->getName(1024));
    std::cout << "parameters: " << names.joinIntoString(", ") << '\n';
    // The wrapper adds "Bypass" and "Program" after Tarvel's own.
    const auto& expected = HostTest::expectedParameters();
    // The wrapper's extra parameters come after Tarvel's, so only the first expected.size() names
    // and defaults are compared and any surplus is allowed.
    bool inOrder = names.size() >= (int)expected.size();
    for (size_t i = 0; inOrder && i < expected.size(); ++i)
        inOrder = names[(int)i] == expected[i].name &&
                  std::abs(plugin.getParameters()[(int)i]->getDefaultValue() -
                           expected[i].defaultValue) < 1e-6f;
    verdict.expect(inOrder, "8 parameters in host order with their defaults");
}

void checkPrograms(juce::AudioPluginInstance& plugin, Verdict& verdict)
{
    // The counts must match exactly before any name is compared; a count mismatch fails without
    // comparing names.
    bool named = plugin.getNumPrograms() == (int)HostTest::expectedProgramNames.size();
    for (int i = 0; named && i < plugin.getNumPrograms(); ++i)
        named = plugin.getProgramName(i) == HostTest::expectedProgramNames[(size_t)i];
    verdict.expect(named, juce::String(plugin.getNumPrograms()) + " programs, named as expected");
}

void checkLatency(juce::AudioPluginInstance& plugin, Verdict& verdict)
{
    juce::AudioBuffer<float> silence(numChannels, blockSize);
    silence.clear();
    process(plugin, silence);
    // Gives the message thread 100 ms to handle whatever the processing posted before the latency
    // is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    verdict.expect(plugin.getLatencySamples() == HostTest::expectedLatency,
                   "latency " + juce::String(plugin.getLatencySamples()));
}

// The one chunk the restore test writes by hand: only LowFreq, on its fifth entry.
void checkHandWrittenChunk(juce::AudioPluginInstance& plugin, Verdict& verdict)
{
    restoreChunk(plugin, chunkFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                       "<OK><PARAM id=\"LowFreq\" value=\"4.0\"/></OK>"));
    auto* lowFreq = parameterNamed(plugin, "LowFreq");
    auto* midFreq = parameterNamed(plugin, "MidFreq");
    // The raw value 4.0 must read back as normalised 1.0, while MidFreq, absent from the chunk,
    // must keep its default of 0.5.
    verdict.expect(lowFreq != nullptr && midFreq != nullptr &&
                       std::abs(lowFreq->getValue() - 1.0f) < 1e-6f &&
                       std::abs(midFreq->getValue() - 0.5f) < 1e-6f,
                   "a written chunk restores LowFreq = 1000 CPS and leaves the rest");
}

// Away from every default, so that every part of the chain shapes the render.
const std::vector<std::pair<const char*, float>> renderSettings{
    {"LowFreq", 0.75f}, {"LowBoost", 0.55f}, {"MidFreq", 0.3f}, {"MidCut", 0.35f},
    {"HiFreq", 0.25f},  {"HiBoost", 0.6f},   {"Pow", 0.62f}};

// Stops at the first missing name, so a false result can leave earlier settings applied.
bool applySettings(juce::AudioPluginInstance& plugin)
{
    for (const auto& [name, value] : renderSettings)
    {
        auto* parameter = parameterNamed(plugin, name);
        if (parameter == nullptr)
            return false;
        parameter->setValueNotifyingHost(value);
    }
    return true;
}

bool holdsSettings(juce::AudioPluginInstance& plugin)
{
    for (const auto& [name, value] : renderSettings)
    {
        auto* parameter = parameterNamed(plugin, name);
        // Compares normalised values within 1e-6, the same values applySettings wrote.
        if (parameter == nullptr || std::abs(parameter->getValue() - value) > 1e-6f)
            return false;
    }
    return true;
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& signal)
{
    // Deleted first because JUCE's FileOutputStream appends to an existing file instead of
    // replacing it.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (stream->failedToOpen())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, numChannels, 32, {}, 0));
    // If no writer is made, `stream` still owns the stream and deletes it on return.
    if (writer == nullptr)
        return false;
    static_cast<void>(stream.release()); // the writer deletes it
    return writer->writeFromAudioSampleBuffer(signal, 0, signal.getNumSamples());
}
} // namespace

int checkAndRender(const juce::File& bundle, const juce::File& output)
{
    Verdict verdict;
    auto first = load(bundle);
    if (first == nullptr)
        return 1;
    auto& plugin = *first->plugin;
    checkParameters(plugin, verdict);
    checkPrograms(plugin, verdict);
    prepare(plugin);

    // Read after prepare, since the expected size is that of a prepared fresh instance; the second
    // condition makes sure the whole chunk lies inside the component data.
    const auto fresh = componentState(plugin);
    verdict.expect(chunkSize(fresh) == freshChunkSize && fresh.getSize() >= freshChunkSize,
                   "fresh state chunk of " + juce::String((int)chunkSize(fresh)) + " bytes");
    checkLatency(plugin, verdict);

    // Settings are applied after the fresh chunk and latency checks so that neither sees them.
    verdict.expect(applySettings(plugin), "render settings applied");
    const auto saved = componentState(plugin);

    auto second = load(bundle);
    if (second == nullptr)
        return 1;
    auto& restored = *second->plugin;
    // The hand-written chunk is restored first and the saved chunk after it, so holdsSettings
    // checks that the saved chunk overwrites every render setting.
    checkHandWrittenChunk(restored, verdict);
    restoreChunk(restored, saved);
    verdict.expect(holdsSettings(restored), "a saved chunk restores all render settings");

    prepare(restored);
    // The render goes through the restored instance, so the WAV shows what a host gets back from a
    // saved session.
    auto signal = HostTest::makeTestSignal(renderSeconds * (int)sampleRate, sampleRate);
    process(restored, signal);
    verdict.expect(writeWav(output, signal), "rendered " + output.getFullPathName());
    return verdict.exitStatus();
}

namespace
{
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow(juce::AudioProcessorEditor& editor)
        : DocumentWindow("Tarvel", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar(true);
        // The window does not own the editor, and passing true sizes the window to the editor's
        // bounds.
        setContentNonOwned(&editor, true);
        setTopLeftPosition(40, 40);
        setVisible(true);
    }
};
} // namespace

int showEditor(const juce::File& bundle, int seconds)
{
    Verdict verdict;
    auto hosted = load(bundle);
    if (hosted == nullptr)
        return 1;
    prepare(*hosted->plugin);
    std::unique_ptr<juce::AudioProcessorEditor> editor(hosted->plugin->createEditorIfNeeded());
    verdict.expect(editor != nullptr, "editor created");
    if (editor == nullptr)
        return verdict.exitStatus();
    {
        EditorWindow window(*editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1500);
        // Without a window manager, Wine can leave the part of the window that grew after its
        // first paint undrawn; one full repaint before the capture shows what the editor draws.
        window.repaint();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
        const auto area = editor->getScreenBounds();
        // A size other than 1280 x 269 fails the check, but the area is still printed and the
        // window still stays open.
        verdict.expect(editor->isShowing() && area.getWidth() == 1280 && area.getHeight() == 269,
                       "editor showing, " + juce::String(area.getWidth()) + " x " +
                           juce::String(area.getHeight()));
        // The script crops its screen capture to this area.
        std::cout << "editor area " << area.getWidth() << "x" << area.getHeight() << "+"
                  << area.getX() << "+" << area.getY() << '\n';
        std::cout << "editor window open for " << seconds << " s" << std::endl;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(seconds * 1000);
        // The content is detached while the editor still exists, so the window's destructor never
        // touches it.
        window.clearContentComponent();
    }
    // JUCE expects the instance to be told before its editor is deleted; the inner scope has
    // already destroyed the window.
    hosted->plugin->editorBeingDeleted(editor.get());
    editor.reset();
    return verdict.exitStatus();
}

namespace
{
double subnormalProduct()
{
    // volatile keeps the product from being folded at compile time. 1e-300 times 1e-10 is 1e-310,
    // below the smallest normal double, so the result is subnormal unless flush-to-zero turns it
    // into 0.
    volatile double a = 1e-300, b = 1e-10;
    return a * b;
}

const char* setName(QBK::WetPath::InstructionSet set)
{
    switch (set)
    {
    case QBK::WetPath::InstructionSet::Avx512:
        return "AVX-512";
    case QBK::WetPath::InstructionSet::Avx2Fma:
        return "AVX2+FMA";
    case QBK::WetPath::InstructionSet::Baseline:
        // Baseline falls through so that its name comes from the engine rather than a fixed
        // string.
        break;
    }
    return QBK::WetPath::baselineInstructionSetName();
}

// The test signal through the engine on one kernel set, with the probe's render settings
// (raw values through the engine's product indices).
juce::AudioBuffer<float> runEngineOn(QBK::WetPath::InstructionSet set,
                                     const juce::AudioBuffer<float>& input)
{
    QBK::TarvelDsp engine;
    engine.prepare({sampleRate, blockSize, numChannels, numChannels});
    engine.useInstructionSet(set);
    // These values equal the LowBoost, MidCut and HiBoost entries of renderSettings; the other
    // settings stay at the engine's defaults.
    engine.setParameter(3, 0.55f);
    engine.setParameter(5, 0.35f);
    engine.setParameter(7, 0.6f);
    juce::AudioBuffer<float> output(input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, output.getNumSamples() - start);
        float* channels[numChannels] = {output.getWritePointer(0, start),
                                        output.getWritePointer(1, start)};
        // The same pointers serve as input and output, so each block is processed in place within
        // the copy.
        engine.process(length, channels, channels);
    }
    return output;
}

double relativeDifferenceDb(const juce::AudioBuffer<float>& reference,
                            const juce::AudioBuffer<float>& candidate)
{
    double signal = 0.0, difference = 0.0;
    for (int c = 0; c < reference.getNumChannels(); ++c)
        for (int n = 0; n < reference.getNumSamples(); ++n)
        {
            const double r = reference.getSample(c, n);
            const double d = candidate.getSample(c, n) - r;
            signal += r * r;
            difference += d * d;
        }
    // Energy ratio in dB: a difference with an RMS of 1e-5 of the reference's gives -100 dB.
    // Identical buffers return -400 rather than taking the log of zero.
    return difference == 0.0 ? -400.0 : 10.0 * std::log10(difference / signal);
}
} // namespace

namespace
{
// Decodes every picture of both catalogues as the editor does and hashes the pixels, so that two
// builds can be compared; ImageCache is bypassed so that each picture is really decoded.
void reportArtwork(Verdict& verdict)
{
    // Hashes width times pixelStride bytes per row, so row padding is skipped; the hash still
    // depends on the order of the resources and on the decoded pixel format.
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over every pixel byte
    int count = 0;
    juce::int64 pixelCount = 0;
    double seconds = 0.0;
    auto decode = [&](const char* name, const void* data, int size)
    {
        // Only resources whose names end in "_png" are decoded; other resources are skipped
        // without a check.
        if (!juce::String(name).endsWith("_png"))
            return;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto image = juce::ImageFileFormat::loadFrom(data, (size_t)size);
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        verdict.expect(image.isValid(), juce::String("decoded ") + name);
        if (!image.isValid())
            return;
        ++count;
        pixelCount += (juce::int64)image.getWidth() * image.getHeight();
        const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < bitmap.height; ++y)
        {
            const juce::uint8* line = bitmap.getLinePointer(y);
            for (int x = 0; x < bitmap.width * bitmap.pixelStride; ++x)
                hash = (hash ^ line[x]) * 1099511628211ull;
        }
    };
    for (int i = 0; i < PluginBinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const char* name = PluginBinaryData::namedResourceList[i];
        const void* data = PluginBinaryData::getNamedResource(name, size);
        decode(name, data, size);
    }
    for (int i = 0; i < CommonBinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const char* name = CommonBinaryData::namedResourceList[i];
        const void* data = CommonBinaryData::getNamedResource(name, size);
        decode(name, data, size);
    }
    std::cout << "artwork: " << count << " pictures, " << pixelCount << " pixels, decoded in "
              << juce::String(seconds * 1000.0, 1) << " ms, pixel hash "
              << juce::String::toHexString((juce::int64)hash) << '\n';
}
} // namespace

int reportPlatform()
{
    using QBK::WetPath::InstructionSet;
    Verdict verdict;
    const InstructionSet fastest = QBK::WetPath::fastestKernels().instructionSet;
    std::cout << "kernel sets: baseline " << QBK::WetPath::baselineInstructionSetName()
              << ", AVX2+FMA " << (QBK::WetPath::avx2FmaKernels() ? "available" : "absent")
              << ", AVX-512 " << (QBK::WetPath::avx512Kernels() ? "available" : "absent")
              << "; the engine picks " << setName(fastest) << '\n';

    const auto input = HostTest::makeTestSignal((int)sampleRate, sampleRate);
    const auto baseline = runEngineOn(InstructionSet::Baseline, input);
    for (auto set : {InstructionSet::Avx2Fma, InstructionSet::Avx512})
    {
        QBK::TarvelDsp probe;
        // This instance only asks whether the set is available; a set the machine lacks is skipped
        // instead of failed.
        if (!probe.useInstructionSet(set))
            continue;
        const double db = relativeDifferenceDb(baseline, runEngineOn(set, input));
        // -100 dB allows a difference energy of at most 1e-10 of the baseline's.
        verdict.expect(db <= -100.0, juce::String(setName(set)) + " kernels against " +
                                         setName(InstructionSet::Baseline) + ": " +
                                         juce::String(db, 1) + " dB");
    }

    const bool keepsByDefault = subnormalProduct() != 0.0;
    bool flushes = false;
    {
        QBK::DSP::ScopedFlushToZero flush;
        flushes = subnormalProduct() == 0.0;
    }
    // Three conditions: subnormals survive by default, vanish inside the scope, and survive again
    // once it ends.
    verdict.expect(keepsByDefault && flushes && subnormalProduct() != 0.0,
                   "flush-to-zero while in scope, the caller's mode restored after");

    // The editor's lettering: the embedded face, measured so that a substituted system font shows.
    auto face = QBK::EmbeddedResources::typeface();
    const juce::Font font = juce::Font(face).withHeight(100.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, "Tarvel 1500 CPS 3 KCS", 0.0f, 0.0f);
    juce::Path outlines;
    glyphs.createPath(outlines);
    const auto box = outlines.getBounds();
    // Both the advance width and the outline bounds are printed, so a substituted font shows up
    // even if its name were reported the same.
    std::cout << "typeface: " << (face != nullptr ? face->getName() : juce::String("none"))
              << ", width " << juce::String(font.getStringWidthFloat("Tarvel 1500 CPS 3 KCS"), 2)
              << ", ink " << juce::String(box.getWidth(), 2) << " x "
              << juce::String(box.getHeight(), 2) << '\n';
    verdict.expect(face != nullptr && face->getName() == "Source Sans Pro",
                   "the embedded Source Sans Pro typeface");
    reportArtwork(verdict);
    return verdict.exitStatus();
}

} // namespace Probe
