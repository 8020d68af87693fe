// tarvel-clap-probe: loads Tarvel.clap through our own small CLAP host (no JUCE, no test
// framework), checks what a host sees first and renders a fixed signal twice into files of raw
// 32-bit floats: PREFIX-defaults.raw at the defaults, PREFIX-automation.raw with every parameter
// changed inside blocks. scripts/test-windows.sh runs the Windows build under Wine and the Linux
// build natively: the defaults' renders must be the same bytes; with other settings the
// sections' design runs through each system's maths library, whose last bits differ, and the
// renders agree within a limit.
//   tarvel-clap-probe render MODULE PREFIX
//   tarvel-clap-probe compare REFERENCE.raw CANDIDATE.raw LIMIT_DB
#include "ClapHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr uint32_t length = 48000;

int failures = 0;

void check(bool passed, const std::string& what)
{
    std::cout << (passed ? "PASS " : "FAIL ") << what << "\n";
    failures += passed ? 0 : 1;
}

// Noise and two triangle waves a channel, from integer arithmetic only: the same samples on
// every platform, whatever its maths library rounds (the two renders must be the same bytes).
ClapTest::Audio testSignal()
{
    ClapTest::Audio audio(2, std::vector<float>(length));
    uint32_t noise = 12345;
    for (uint32_t n = 0; n < length; ++n)
        for (size_t channel = 0; channel < 2; ++channel)
        {
            noise = noise * 1664525u + 1013904223u;
            const auto triangle = [n](uint32_t period)
            {
                const uint32_t phase = n % period;
                const uint32_t rising = phase < period / 2 ? phase : period - phase;
                return static_cast<float>(rising) / (0.5f * static_cast<float>(period)) - 0.5f;
            };
            const float white = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            audio[channel][n] =
                0.5f * triangle(channel == 0 ? 240 : 160) + 0.2f * triangle(14) + 0.1f * white;
        }
    return audio;
}

// At its defaults: nothing to design but the defaults' sections.
const std::vector<ClapTest::ParamChange> defaults = {};
// Ids as the module lists them: EQIn 1, LowFreq 2, LowBoost 3, MidFreq 4, MidCut 5, HiFreq 6,
// HiBoost 7, Pow 8, Bypass 9. Changes inside blocks of 512, the EQ switch and the bypass among
// them.
const std::vector<ClapTest::ParamChange> automation = {
    {0, 3, 6.5},     {0, 4, 7.0},     {0, 5, 3.25},     {1000, 7, 9.0},
    {7777, 6, 4.0},  {12345, 2, 0.0}, {20000, 8, -4.5}, {30001, 1, 0.0},
    {33333, 1, 1.0}, {40000, 9, 1.0}, {44444, 9, 0.0}};

bool writeRaw(const ClapTest::Audio& audio, const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (uint32_t n = 0; n < length; ++n)
        for (const auto& channel : audio)
            file.write(reinterpret_cast<const char*>(&channel[n]), sizeof(float));
    file.close();
    return static_cast<bool>(file);
}

std::vector<float> readRaw(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(sample);
    return samples;
}

// The largest difference against the reference's peak, in dB (-inf: the same samples).
int compare(const std::string& referencePath, const std::string& candidatePath, double limitDb)
{
    const auto reference = readRaw(referencePath);
    const auto candidate = readRaw(candidatePath);
    if (reference.empty() || reference.size() != candidate.size())
    {
        std::cerr << "tarvel-clap-probe: the files are empty or of different lengths\n";
        return 1;
    }
    double peak = 0.0, largest = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(reference[i])));
        largest = std::max(largest, std::fabs(static_cast<double>(reference[i]) - candidate[i]));
    }
    const double db = largest > 0.0 ? 20.0 * std::log10(largest / peak) : -HUGE_VAL;
    check(peak > 0.01 && db <= limitDb, "largest difference " + std::to_string(db) +
                                            " dB of the peak (limit " + std::to_string(limitDb) +
                                            " dB)");
    return failures == 0 ? 0 : 1;
}

int render(const std::string& modulePath, const std::string& prefix)
{
    std::string error;
    auto module = ClapTest::ClapModule::load(modulePath, error);
    if (module == nullptr)
    {
        std::cerr << "tarvel-clap-probe: " << error << "\n";
        return 1;
    }
    const auto* factory = module->factory();
    check(factory != nullptr && factory->get_plugin_count(factory) == 2,
          "the module offers two plug-ins");

    ClapTest::ClapHost host;
    for (const auto* changes : {&defaults, &automation})
    {
        auto plugin =
            ClapTest::ClapPlugin::create(*module, host, "example.quenbrook.tarvel", error);
        if (plugin == nullptr)
        {
            std::cerr << "tarvel-clap-probe: " << error << "\n";
            return 1;
        }
        const auto state = plugin->saveState();
        check(state.has_value() && state->size() == 313, "a fresh instance's state is 313 bytes");
        check(plugin->valueToText(2, 3.0) == std::optional<std::string>("700 CPS"),
              "LowFreq 3 reads \"700 CPS\"");
        check(plugin->activate(sampleRate, 512), "activates at 48 kHz");
        ClapTest::RenderOptions options;
        options.blockSize = 512;
        const ClapTest::Audio output = plugin->render(testSignal(), *changes, options);
        check(plugin->processErrors == 0, "every block processed");
        const std::string path =
            prefix + (changes == &defaults ? "-defaults.raw" : "-automation.raw");
        check(writeRaw(output, path), "wrote " + path);
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 3 && arguments[0] == "render")
        return render(arguments[1], arguments[2]);
    if (arguments.size() == 4 && arguments[0] == "compare")
        return compare(arguments[1], arguments[2], std::atof(arguments[3].c_str()));
    std::cerr << "usage: tarvel-clap-probe render MODULE PREFIX\n"
                 "       tarvel-clap-probe compare REFERENCE.raw CANDIDATE.raw LIMIT_DB\n";
    return 2;
}
