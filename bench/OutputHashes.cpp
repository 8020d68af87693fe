// Fingerprints of the engine's output, one line per case, so that a change meant to leave the
// sound alone can be checked to the bit: run it before and after, and diff the two listings.
// Every kernel set this CPU runs, 44.1 to 192 kHz, mono to three channels, odd and even blocks,
// float and double; the controls move while the signal runs (fades, the "EQIn" glide, level),
// a burst over full scale passes, and the signal ends in silence.
//
//   tarvel-output-hashes > before.txt   (then again after the change; diff the two)
#include "BenchSignals.h"
#include "TarvelDsp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

namespace
{

using QBK::WetPath::InstructionSet;

struct ControlMove
{
    double atSeconds;
    int index;
    float value;
};

// Normalised values, in the order they reach the engine.
constexpr ControlMove moves[] = {
    {0.0, 0, 0.6f},   {0.0, 3, 0.6f},  {0.0, 5, 0.4f},   {0.0, 7, 0.5f},
    {0.02, 2, 0.75f}, {0.02, 7, 0.9f}, {0.025, 1, 0.0f}, {0.05, 1, 1.0f},
    {0.05, 4, 0.25f}, {0.06, 0, 0.3f}, {0.061, 6, 1.0f}, {0.07, 3, 0.0f},
};
constexpr double signalSeconds = 0.1;
constexpr double silenceSeconds = 0.03;

class Fingerprint
{
public:
    template <typename Sample> void add(const Sample* samples, int count)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
        for (size_t i = 0; i < sizeof(Sample) * static_cast<size_t>(count); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 14695981039346656037ull;
};

template <typename Sample>
std::uint64_t fingerprint(InstructionSet set, double rate, int channels, int block)
{
    QBK::TarvelDsp engine;
    engine.useInstructionSet(set);
    engine.prepare({rate, block, channels, channels});

    const int signalLength = static_cast<int>(signalSeconds * rate);
    const int length = signalLength + static_cast<int>(silenceSeconds * rate);
    std::vector<std::vector<Sample>> input;
    for (int c = 0; c < channels; ++c)
    {
        auto x = BenchSignals::whiteNoise<Sample>(static_cast<size_t>(length),
                                                  29u + static_cast<unsigned>(c));
        for (int n = signalLength / 2; n < signalLength / 2 + 64; ++n)
            x[static_cast<size_t>(n)] *= Sample(40); // a burst well over full scale
        std::fill(x.begin() + signalLength, x.end(), Sample(0));
        input.push_back(std::move(x));
    }

    Fingerprint print;
    std::vector<std::vector<Sample>> output(static_cast<size_t>(channels),
                                            std::vector<Sample>(static_cast<size_t>(block)));
    std::vector<const Sample*> in(static_cast<size_t>(channels));
    std::vector<Sample*> out(static_cast<size_t>(channels));
    size_t nextMove = 0;
    for (int start = 0; start < length; start += block)
    {
        while (nextMove < std::size(moves) && moves[nextMove].atSeconds * rate <= start)
        {
            engine.setParameter(moves[nextMove].index, moves[nextMove].value);
            ++nextMove;
        }
        const int count = std::min(block, length - start);
        for (size_t c = 0; c < input.size(); ++c)
        {
            in[c] = input[c].data() + start;
            out[c] = output[c].data();
        }
        engine.process(count, in.data(), out.data());
        for (const auto& channel : output)
            print.add(channel.data(), count);
    }
    return print.value();
}

const char* setName(InstructionSet set)
{
    switch (set)
    {
    case InstructionSet::Avx2Fma:
        return "avx2";
    case InstructionSet::Avx512:
        return "avx512";
    default:
        return "baseline";
    }
}

} // namespace

int main()
{
    for (InstructionSet set :
         {InstructionSet::Baseline, InstructionSet::Avx2Fma, InstructionSet::Avx512})
    {
        QBK::TarvelDsp probe;
        if (!probe.useInstructionSet(set))
            continue;
        for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
            for (int channels : {1, 2, 3})
                for (int block : {37, 512})
                {
                    std::printf("%-8s %6.0f Hz %d ch %3d block  double %016llx  float %016llx\n",
                                setName(set), rate, channels, block,
                                static_cast<unsigned long long>(
                                    fingerprint<double>(set, rate, channels, block)),
                                static_cast<unsigned long long>(
                                    fingerprint<float>(set, rate, channels, block)));
                    std::fflush(stdout);
                }
    }
    return 0;
}
