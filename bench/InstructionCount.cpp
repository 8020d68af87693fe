// The workload that callgrind counts (bench/count-instructions.sh): the engine at steady state,
// all controls engaged, white noise in. Only measuredBlocks() is counted. Timed with `time` and
// many blocks it also compares kernel sets in CPU time ("avx2" fails where the CPU has none).
//
//   tarvel-instruction-count <rate> <channels> <block> <blocks> <baseline|avx2|fastest>
//                            [noise|silence] [double|float]
#include "BenchSignals.h"
#include "TarvelDsp.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

template <typename Sample> struct Run
{
    QBK::TarvelDsp* engine;
    int block;
    std::vector<std::vector<Sample>> source, buffers;
    std::vector<Sample*> pointers;

    void process() const { engine->process(block, pointers.data(), pointers.data()); }

    void processBlock(const std::vector<std::vector<Sample>>& input)
    {
        buffers = input;
        for (size_t c = 0; c < buffers.size(); ++c)
            pointers[c] = buffers[c].data();
        process();
    }
};

template <typename Sample>
__attribute__((noinline)) void measuredBlocks(Run<Sample>& run, int blocks)
{
    for (int b = 0; b < blocks; ++b)
        run.process();
}

template <typename Sample>
void count(QBK::TarvelDsp& engine, double rate, int channels, int block, int blocks, bool silence)
{
    Run<Sample> run{&engine, block, {}, {}, std::vector<Sample*>(static_cast<size_t>(channels))};
    for (int c = 0; c < channels; ++c)
        run.source.push_back(BenchSignals::whiteNoise<Sample>(static_cast<size_t>(block),
                                                              17u + static_cast<unsigned>(c)));
    // Past the fade that the control moves started; with `silence`, a loud second and then
    // silence from there on.
    for (int n = 0; n < static_cast<int>(0.1 * rate); n += block)
        run.processBlock(run.source);
    if (silence)
    {
        for (auto& channel : run.source)
            for (auto& v : channel)
                v *= 2;
        for (int n = 0; n < static_cast<int>(rate); n += block)
            run.processBlock(run.source);
        for (auto& channel : run.source)
            std::fill(channel.begin(), channel.end(), Sample(0));
    }
    run.processBlock(run.source);
    measuredBlocks(run, blocks);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const double rate = std::atof(argv[1]);
    const int channels = std::atoi(argv[2]);
    const int block = std::atoi(argv[3]);
    const int blocks = std::atoi(argv[4]);
    const bool baseline = std::strcmp(argv[5], "baseline") == 0;
    const bool avx2 = std::strcmp(argv[5], "avx2") == 0;
    const bool silence = argc > 6 && std::strcmp(argv[6], "silence") == 0;
    const bool single = argc > 7 && std::strcmp(argv[7], "float") == 0;

    QBK::TarvelDsp engine;
    if (baseline)
        engine.useInstructionSet(QBK::WetPath::InstructionSet::Baseline);
    if (avx2 && !engine.useInstructionSet(QBK::WetPath::InstructionSet::Avx2Fma))
        return 2;
    engine.prepare({rate, block, channels, channels});
    engine.setParameter(3, 0.6f);
    engine.setParameter(5, 0.4f);
    engine.setParameter(7, 0.5f);
    engine.setParameter(0, 0.6f);

    if (single)
        count<float>(engine, rate, channels, block, blocks, silence);
    else
        count<double>(engine, rate, channels, block, blocks, silence);
    return 0;
}
