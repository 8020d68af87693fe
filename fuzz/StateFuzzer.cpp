// Project files from anywhere: whatever bytes a host hands to setStateInformation, the
// processor must survive them, keep every parameter in range, and write a chunk that restores
// into another instance as exactly the same state and saves as exactly the same bytes.
#include "FuzzSupport.h"
#include "ParameterRanges.h"
#include "TarvelProcessor.h"

#include <cstdint>

namespace
{

juce::MemoryBlock save(juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    return chunk;
}

void requireInRange(juce::AudioProcessor& processor, const char* when)
{
    const auto problem = Reliability::parameterRangeProblem(processor);
    Fuzz::require(problem.empty(), problem + " " + when);
}

void requireSameValues(juce::AudioProcessor& a, juce::AudioProcessor& b)
{
    for (int i = 0; i < a.getParameters().size(); ++i)
    {
        const float first = a.getParameters()[i]->getValue();
        const float second = b.getParameters()[i]->getValue();
        Fuzz::require(first == second, a.getParameters()[i]->getName(32).toStdString() +
                                           " restored as " + std::to_string(second) +
                                           " instead of " + std::to_string(first));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;

    auto first = QBK::TarvelProcessor::create();
    first->setStateInformation(data, static_cast<int>(size));
    requireInRange(*first, "after restoring the input");
    const juce::MemoryBlock saved = save(*first);

    auto second = QBK::TarvelProcessor::create();
    second->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    requireInRange(*second, "after restoring the saved chunk");
    requireSameValues(*first, *second);

    const juce::MemoryBlock savedAgain = save(*second);
    Fuzz::require(saved == savedAgain, "the saved chunk\n  " + saved.toString().toStdString() +
                                           "\nsaves after a restore as\n  " +
                                           savedAgain.toString().toStdString());
    return 0;
}
