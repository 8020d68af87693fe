// tarvel-clap-probe: loads Tarvel.clap through our own small CLAP host (no JUCE, no test
// framework), checks what a host sees first and renders a fixed signal with parameter changes
// inside blocks into a file of raw 32-bit floats. scripts/test-windows.sh runs the Windows build
// under Wine and the Linux build natively: the two files must be the same bytes.
//   tarvel-clap-probe MODULE OUTPUT.raw
#include "ClapHost.h"

#include <cstdio>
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
                return static_cast<float>(rising) / static_cast<float>(period / 2) - 0.5f;
            };
            const float white = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            audio[channel][n] =
                0.5f * triangle(channel == 0 ? 240 : 160) + 0.2f * triangle(14) + 0.1f * white;
        }
    return audio;
}

// Ids as the module lists them: EQIn 1, LowFreq 2, LowBoost 3, MidFreq 4, MidCut 5, HiFreq 6,
// HiBoost 7, Pow 8, Bypass 9. Changes fall inside blocks of 512.
const std::vector<ClapTest::ParamChange> changes = {
    {0, 3, 6.5},     {0, 4, 7.0},     {0, 5, 3.25},     {1000, 7, 9.0},
    {7777, 6, 4.0},  {12345, 2, 0.0}, {20000, 8, -4.5}, {30001, 1, 0.0},
    {33333, 1, 1.0}, {40000, 9, 1.0}, {44444, 9, 0.0}};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tarvel-clap-probe MODULE OUTPUT.raw\n";
        return 2;
    }
    std::string error;
    auto module = ClapTest::ClapModule::load(argv[1], error);
    if (module == nullptr)
    {
        std::cerr << "tarvel-clap-probe: " << error << "\n";
        return 1;
    }
    const auto* factory = module->factory();
    check(factory != nullptr && factory->get_plugin_count(factory) == 2,
          "the module offers two plug-ins");

    ClapTest::ClapHost host;
    auto plugin = ClapTest::ClapPlugin::create(*module, host, "example.quenbrook.tarvel", error);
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
    const ClapTest::Audio output = plugin->render(testSignal(), changes, options);
    check(plugin->processErrors == 0, "every block processed");

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    for (uint32_t n = 0; n < length; ++n)
        for (const auto& channel : output)
            file.write(reinterpret_cast<const char*>(&channel[n]), sizeof(float));
    file.close();
    check(static_cast<bool>(file), std::string("wrote ") + argv[2]);
    return failures == 0 ? 0 : 1;
}
