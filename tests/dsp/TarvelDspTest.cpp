/*
 * Checks the engine against its contract and its glide, crossfade and delay behaviour, reading
 * internal state through the engine's outputGlide and crossfade accessors. Helpers build stereo
 * inputs, round them to float, prepare an engine with raw parameter values, and run one block of
 * silence so that later changes glide or fade instead of playing at once. Coefficient helpers
 * flatten a set of sections for exact comparison or evaluate its magnitude response. Most tests
 * hinge on one order of calls: values set before the first block after prepare are played
 * immediately, while values set after any block has run are smoothed.
 */
#include "TarvelDsp.h"
#include "EngineFixture.h"
#include "EqualiserNetwork.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using QBK::TarvelDsp;
using namespace TestSignals;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Channel order is left then right, matching the channel index the engine sees.
std::vector<std::vector<double>> stereo(const std::vector<double>& left,
                                        const std::vector<double>& right)
{
    return {left, right};
}

// Each channel is rounded sample by sample to float, keeping the channel count and lengths.
std::vector<std::vector<float>> toFloat(const std::vector<std::vector<double>>& x)
{
    std::vector<std::vector<float>> y;
    for (const auto& channel : x)
        y.emplace_back(channel.begin(), channel.end());
    return y;
}

// Prepares an engine and sends it raw parameter values, which the first block plays at once.
void prepareWith(TarvelDsp& engine, double rate, int block, int channels,
                 std::initializer_list<std::pair<int, float>> parameters)
{
    // The channel count is passed for both fields after the block size, as everywhere in these
    // tests.
    engine.prepare({rate, block, channels, channels});
    for (const auto& [index, value] : parameters)
        engine.setParameter(index, value);
}

// Runs one block of silence, after which changes glide and fade as they do while audio runs.
void startPlaying(TarvelDsp& engine, int channels)
{
    // One 64-sample block per channel is enough to end the settled start.
    std::vector<std::vector<double>> silence(static_cast<size_t>(channels),
                                             std::vector<double>(64, 0.0));
    run(engine, silence, 64);
}

// Flattens every section's coefficients in section order, so two designs compare exactly with ==
// on the vectors.
std::vector<double>
coefficientsOf(const QBK::SecondOrderSection (&sections)[QBK::TarvelModel::numSections])
{
    std::vector<double> all;
    for (const auto& section : sections)
        for (int k = 0; k < QBK::SecondOrderSection::CoefficientCount; ++k)
            all.push_back(section[k]);
    return all;
}

// Evaluates the cascade at frequency f for rate fs: z here is e^{-j2πf/fs}, i.e. z^-1, and the
// indices read as b0, b1, a1, b2, a2. For example f = fs/4 gives z = -j, so each section becomes
// (b0 - b2 - j·b1)/(1 - a2 - j·a1).
double sectionsMagnitudeDb(const QBK::SecondOrderSection (&sections)[QBK::TarvelModel::numSections],
                           double f, double fs)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * pi * f / fs);
    std::complex<double> h = 1.0;
    for (const auto& s : sections)
        h *= (s[0] + s[1] * z + s[3] * z * z) / (1.0 + s[2] * z + s[4] * z * z);
    return 20.0 * std::log10(std::abs(h));
}
} // namespace

// Asked through the base reference and before prepare, so the value cannot depend on settings.
TEST(TarvelDsp, FreshEngineReportsTheFixedLatency)
{
    TarvelDsp engine;
    const QBK::BaseDsp& contract = engine;
    EXPECT_EQ(contract.latency(), 32);
}

TEST(TarvelDsp, SilenceInGivesExactSilenceOut)
{
    // Demands exact 0.0 at every rate with all three sections engaged, so the chain may add
    // nothing of its own to zero input.
    for (double rate : {44100.0, 96000.0, 192000.0})
    {
        TarvelDsp engine;
        engine.prepare({rate, 256, 2, 2});
        engine.setParameter(3, 1.0f); // every section engaged
        engine.setParameter(5, 1.0f);
        engine.setParameter(7, 1.0f);
        std::vector<std::vector<double>> x(2, std::vector<double>(4000, 0.0));
        run(engine, x, 256);
        for (const auto& channel : x)
            for (double v : channel)
                ASSERT_EQ(v, 0.0) << rate;
    }
}

TEST(TarvelDsp, PowerOffFadesToTheDryInputDelayedBy32)
{
    const double rate = 48000.0;
    TarvelDsp engine;
    prepareWith(engine, rate, 512, 2, {{3, 0.8f}});
    startPlaying(engine, 2);
    engine.setParameter(0, 0.005f);

    const int length = static_cast<int>(rate * 1.5);
    const auto input = stereo(noise(length, 1, 0.5), sine(440, 0.5, rate, length));
    auto output = toFloat(input);
    run(engine, output, 512);

    // Half a second in, the wet share is below e^-10 of its start.
    EXPECT_LT(engine.outputGlide().values().power, std::exp(-10.0) * 1.0001);
    // 1.2 s is 57600 samples, so n - 32 never goes below zero; by then the fade to dry has ended.
    const size_t settled = static_cast<size_t>(rate * 1.2);
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = settled; n < output[c].size(); ++n)
            ASSERT_NEAR(output[c][n], static_cast<float>(input[c][n - 32]), 1e-7) << n;
}

// Each engine is fresh and prepared with the level already set, so the level plays from the first
// sample; rms is taken from sample 12000 on.
TEST(TarvelDsp, OutputLevelMapsPowToDecibels)
{
    const double rate = 48000.0;
    auto levelAt = [&](float pow)
    {
        TarvelDsp engine;
        prepareWith(engine, rate, 512, 1, {{0, pow}});
        std::vector<std::vector<double>> x = {sine(1000, 0.01, rate, 24000)};
        run(engine, x, 512);
        return rms(x[0], 12000);
    };
    // The gain is 10^((20·pow − 10)/20): pow 0.5 gives 0 dB, 1.0 gives +10 dB (ratio 3.1623), and
    // 0.01 gives 0.2 − 10 = −9.8 dB.
    const double unity = levelAt(0.5f);
    EXPECT_NEAR(levelAt(1.0f) / unity, 3.1622776601683795, 1e-6);
    EXPECT_NEAR(20.0 * std::log10(levelAt(0.01f) / unity), -9.8, 1e-4);
}

// The silent block makes the change glide; 2400 samples at 48 kHz is 50 ms, so the test fixes the
// level's time constant at 50 ms.
TEST(TarvelDsp, LevelStepCovers63PercentAfterOneTimeConstant)
{
    const double rate = 48000.0;
    TarvelDsp engine;
    engine.prepare({rate, 512, 1, 1});
    startPlaying(engine, 1);
    engine.setParameter(0, 1.0f);
    std::vector<std::vector<double>> x(1, std::vector<double>(2400, 0.0));
    run(engine, x, 512);
    const double start = 1.0, target = 3.1622776601683795;
    const double covered = (engine.outputGlide().values().gain - start) / (target - start);
    EXPECT_NEAR(covered, 1.0 - std::exp(-1.0), 1e-9);
}

TEST(TarvelDsp, GlidesEndExactlyOnTheirTargets)
{
    // EQIn off and on again, the level down and up: each glide must end on its target, not a
    // rounding short of it, or the wet path's fully-in shortcut is never taken again.
    for (const double rate : {48000.0, 384000.0})
    {
        // The first pair is set before any block runs and so plays at once; the second follows 2.5
        // s of audio and must glide. At 384 kHz a glide takes eight times as many steps, which
        // gives rounding more chances to stop short.
        TarvelDsp engine;
        engine.prepare({rate, 512, 1, 1});
        engine.setParameter(1, 1.0f);
        std::vector<std::vector<double>> x(1, std::vector<double>(size_t(2.5 * rate), 0.0));
        for (const auto& [eqIn, level] : {std::pair{0.0f, 0.2f}, std::pair{1.0f, 0.5f}})
        {
            engine.setParameter(1, eqIn);
            engine.setParameter(0, level);
            run(engine, x, 512);
            const auto& glide = engine.outputGlide().values();
            EXPECT_EQ(glide.eqIn, eqIn) << rate;
            EXPECT_EQ(glide.power, 1.0) << rate;
            // Level 0.2 gives −6 dB (about 0.501); level 0.5 gives exactly 1.
            EXPECT_EQ(glide.gain, std::pow(10.0, (20.0 * level - 10.0) / 20.0)) << rate;
        }
    }
}

TEST(TarvelDsp, ChangesDuringAFadeWaitAndOnlyTheLatestIsFadedIn)
{
    const double rate = 48000.0;
    // A separate engine designs the sections for one low-boost value; the design is deterministic,
    // so the vectors can be compared exactly.
    auto sectionsFor = [&](float lowBoost)
    {
        TarvelDsp reference;
        reference.prepare({rate, 64, 1, 1});
        reference.setParameter(3, lowBoost);
        return coefficientsOf(reference.crossfade().pendingSections);
    };
    auto incoming = [](const TarvelDsp& e) { return coefficientsOf(e.crossfade().incoming); };
    auto outgoing = [](const TarvelDsp& e) { return coefficientsOf(e.crossfade().outgoing); };

    TarvelDsp engine;
    engine.prepare({rate, 64, 1, 1});
    std::vector<std::vector<double>> x(1, std::vector<double>(4800, 0.0));
    run(engine, x, 64); // playing: from here on a change fades

    engine.setParameter(3, 1.0f);
    std::vector<std::vector<double>> one(1, std::vector<double>(1, 0.0));
    // A one-sample block is enough to move pending sections into the fade and clear the flag.
    run(engine, one, 1);
    EXPECT_EQ(incoming(engine), sectionsFor(1.0f));
    EXPECT_FALSE(engine.crossfade().pending);

    std::vector<std::vector<double>> tenMs(1, std::vector<double>(480, 0.0));
    run(engine, tenMs, 64);
    engine.setParameter(3, 0.7f); // superseded before the fade ends
    run(engine, tenMs, 64);
    engine.setParameter(3, 0.5f);
    EXPECT_TRUE(engine.crossfade().pending);
    // 1441 samples (about 30 ms) after the fade began it is still running with the first change,
    // and the 0.7 value has been replaced while waiting.
    run(engine, tenMs, 64);
    EXPECT_EQ(incoming(engine), sectionsFor(1.0f)) << "the first change fades in fully";

    std::vector<std::vector<double>> rest(1, std::vector<double>(1200, 0.0));
    // After 2641 samples (about 55 ms) the first fade has ended: its sections are now outgoing and
    // only the latest value, 0.5, fades in.
    run(engine, rest, 64);
    EXPECT_EQ(outgoing(engine), sectionsFor(1.0f));
    EXPECT_EQ(incoming(engine), sectionsFor(0.5f));
    EXPECT_FALSE(engine.crossfade().pending);
}

TEST(TarvelDsp, AnyEqualiserControlRaisesPendingAndMatchesTheNetwork)
{
    TarvelDsp engine;
    engine.prepare({44100.0, 512, 2, 2});
    std::vector<std::vector<double>> silence(2, std::vector<double>(512, 0.0));
    run(engine, silence, 512);
    ASSERT_FALSE(engine.crossfade().pending);
    engine.setParameter(2, 2.0f); // LowFreq where it stands
    // Setting a control to its current value still raises pending, so callers may resend values
    // freely.
    EXPECT_TRUE(engine.crossfade().pending) << "even with the controls unchanged";

    engine.setParameter(2, 0.0f);
    engine.setParameter(3, 1.0f);
    // The sections are evaluated at four times 44100 Hz, the rate they are designed for here.
    const double fs2 = 44100.0 * 4;
    // flatGain is the network's level with no boost, so each boost is measured against it.
    const double flatDb = 20.0 * std::log10(QBK::EqualiserNetwork::flatGain);
    // 200 CPS resonates at 202 Hz; warped at 1 kHz, the digital sections sit right on it.
    const auto& pending = engine.crossfade().pendingSections;
    EXPECT_NEAR(sectionsMagnitudeDb(pending, 202.0, fs2) - flatDb, 12.95, 0.02);
    EXPECT_NEAR(sectionsMagnitudeDb(pending, 20000.0, fs2), flatDb, 0.1);
}

TEST(TarvelDsp, EqInOnFlatNetworkChangesOnlyRounding)
{
    const double rate = 44100.0;
    auto render = [&](float eqIn)
    {
        TarvelDsp engine;
        prepareWith(engine, rate, 512, 1, {{1, eqIn}});
        std::vector<std::vector<double>> x = {noise(8000, 7, 0.3)};
        run(engine, x, 512);
        return x[0];
    };
    // With default equaliser controls the network is flat: switching it in must change the output,
    // but by no more than 1e-12 per sample.
    const auto in = render(1.0f), out = render(0.0f);
    EXPECT_NE(in, out) << "the switch must reach the engine";
    for (size_t n = 0; n < in.size(); ++n)
        ASSERT_NEAR(in[n], out[n], 1e-12) << n;
}

TEST(TarvelDsp, BypassAndProcessingShareOneDelayLine)
{
    const double rate = 44100.0;
    TarvelDsp engine;
    prepareWith(engine, rate, 100, 1, {{0, 0.0f}}); // off from the first sample
    const auto input = noise(1000, 3, 0.8);
    std::vector<double> output(input);
    // Alternating 100-sample blocks of process and bypass must join without a gap or repeat: the
    // first 32 samples are exact zeros and the rest are the input shifted by 32.
    for (int start = 0, block = 0; start < 1000; start += 100, ++block)
    {
        double* p = output.data() + start;
        if (block % 2)
            engine.processBypassed(100, &p, &p);
        else
            engine.process(100, &p, &p);
    }
    for (size_t n = 0; n < output.size(); ++n)
        ASSERT_EQ(output[n], n < 32 ? 0.0 : input[n - 32]) << n;
}

TEST(TarvelDsp, EmptyBlockChangesNothing)
{
    auto render = [](bool withEmptyBlock)
    {
        TarvelDsp engine;
        engine.prepare({48000.0, 64, 1, 1});
        engine.setParameter(5, 0.6f);
        std::vector<std::vector<double>> x = {noise(512, 11, 0.5)};
        run(engine, x, 64);
        if (withEmptyBlock)
        {
            double* none = nullptr;
            // Null channel pointers are allowed at zero length; the following output must match
            // the run without these calls bit for bit.
            engine.process(0, &none, &none);
            engine.processBypassed(0, &none, &none);
        }
        std::vector<std::vector<double>> y = {noise(512, 12, 0.5)};
        run(engine, y, 64);
        return y[0];
    };
    EXPECT_EQ(render(true), render(false));
}

TEST(TarvelDsp, SingleAndDoublePrecisionAgreeToFloatRounding)
{
    TarvelDsp engineF, engineD;
    for (auto* e : {&engineF, &engineD})
    {
        e->prepare({48000.0, 256, 2, 2});
        e->setParameter(3, 0.7f);
        e->setParameter(7, 0.4f);
    }
    auto doubles = stereo(noise(6000, 5, 0.7), noise(6000, 6, 0.7));
    // Feed both with the same float-representable input.
    for (auto& channel : doubles)
        for (auto& v : channel)
            v = static_cast<float>(v);
    // Inputs are already float-representable, so both engines see identical values; the float
    // output must equal the double output rounded to float exactly, not merely within a tolerance.
    auto floats = toFloat(doubles);
    run(engineD, doubles, 256);
    run(engineF, floats, 256);
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < doubles[c].size(); ++n)
            ASSERT_EQ(floats[c][n], static_cast<float>(doubles[c][n])) << c << ":" << n;
}

TEST(TarvelDsp, RecoversFromNonFiniteInputWithin50ms)
{
    const double rate = 44100.0;
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
        for (int blockSize : {64, 4096})
        {
            TarvelDsp engine;
            engine.prepare({rate, blockSize, 1, 1});
            engine.setParameter(3, 1.0f);
            std::vector<std::vector<double>> x = {sine(300, 0.5, rate, 20000)};
            // One bad sample at 5000, inside a small block and inside a large one.
            x[0][5000] = bad;
            run(engine, x, blockSize);
            // 50 ms at 44.1 kHz is 2205 samples, so every sample from 7205 on must be finite.
            const size_t recovered = 5000 + static_cast<size_t>(0.05 * rate);
            for (size_t n = recovered; n < x[0].size(); ++n)
                ASSERT_TRUE(std::isfinite(x[0][n])) << bad << " block " << blockSize << " at " << n;
            // The rms from sample 15000 shows the signal came back, not just that the output went
            // silent.
            EXPECT_GT(rms(x[0], 15000), 0.05) << "the track is audible again";
        }
}

// A host sets the controls, prepares and plays: the opening must sound as it does long after
// the controls were set, with no glide or fade from the defaults. The long-settled engine runs
// two seconds on the settings, and a second preparation with unchanged settings clears its
// signal state and keeps everything else.
TEST(TarvelDsp, FirstBlockAfterPreparationPlaysTheSettingsAtOnce)
{
    const std::initializer_list<std::pair<int, float>> settings = {
        {0, 0.7f}, {2, 1.0f}, {3, 0.8f}, {5, 0.5f}, {7, 0.9f}};
    const auto input = stereo(sine(220, 0.9, 48000, 4800), noise(4800, 17, 0.9));
    // A 100-sample block checks that nothing relies on power-of-two block sizes.
    for (const auto& [rate, block] : {std::pair{48000.0, 512}, {44100.0, 64}, {96000.0, 100}})
    {
        TarvelDsp fresh, settled;
        prepareWith(fresh, rate, block, 2, settings);
        prepareWith(settled, rate, block, 2, settings);
        std::vector<std::vector<double>> silence(
            2, std::vector<double>(static_cast<size_t>(2 * rate), 0.0));
        // Two seconds of silence lets every glide and fade finish; preparing again at the same
        // rate then clears only the signal state.
        run(settled, silence, block);
        settled.prepare({rate, block, 2, 2});

        auto played = input, expected = input;
        run(fresh, played, block);
        run(settled, expected, block);
        EXPECT_EQ(played, expected) << rate << " Hz, blocks of " << block;
    }
}

// The engine and the processor share one rule: a rate that differs only by rounding is the same
// rate and needs nothing redesigned. A real change of the settings keeps every parameter value and
// designs for the new rate: the engine then plays as one prepared there from the start.
TEST(TarvelDsp, ANewRateKeepsTheValuesAndDesignsForIt)
{
    TarvelDsp engine;
    engine.prepare({48000.0, 256, 2, 2});
    engine.setParameter(3, 0.9f);
    const double sections = engine.crossfade().pendingSections[0][0];

    // A rate one epsilon away counts as the same rate, so the pending sections must stay
    // bit-identical.
    engine.prepare({48000.0 * (1.0 + std::numeric_limits<double>::epsilon()), 256, 2, 2});
    EXPECT_EQ(engine.crossfade().pendingSections[0][0], sections);

    TarvelDsp fresh;
    // The parameter is set before the first prepare, so the fresh engine designs for 44.1 kHz from
    // its start.
    fresh.setParameter(3, 0.9f);
    // The new rate keeps the 0.9 value and redesigns for it, so the first coefficient differs from
    // the 48 kHz design and the output must match the fresh engine exactly.
    engine.prepare({44100.0, 512, 2, 2});
    fresh.prepare({44100.0, 512, 2, 2});
    EXPECT_NE(engine.crossfade().pendingSections[0][0], sections);
    auto played = stereo(sine(220, 0.5, 44100, 4410), noise(4410, 5, 0.5));
    auto expected = played;
    run(engine, played, 512);
    run(fresh, expected, 512);
    EXPECT_EQ(played, expected) << "the low boost was kept";
}
