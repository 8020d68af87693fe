/*
 * Holds the equaliser controls and their cross-fade. Each control change redesigns the sections
 * into the pending set, settle jumps straight to it, and process steps the fade once per
 * oversampled sample.
 */
#include "EqualiserCascade.h"

#include <cstring>

namespace QBK
{

void EqualiserCascade::prepare(const BlockConfig& config)
{
    oversampledRate = config.oversampledRate;
    // One step per oversampled sample, so a fade takes fadeSeconds * oversampledRate steps at any
    // host rate. The rate must be stored before redesign uses it.
    fade.increment = 1.0 / (TarvelModel::fadeSeconds * oversampledRate);
    redesign();
}

void EqualiserCascade::setControl(int productIndex, float raw)
{
    if (TarvelModel::setEqualiserControl(controls, productIndex, raw))
        redesign();
}

void EqualiserCascade::redesign()
{
    TarvelModel::designSections(controls, oversampledRate, fade.pendingSections);
    fade.pending = true;
}

void EqualiserCascade::settle()
{
    // Outgoing and incoming both become the pending sections at position 1, so the next block
    // starts with no fade.
    std::memcpy(fade.outgoing, fade.pendingSections, sizeof(fade.pendingSections));
    std::memcpy(fade.incoming, fade.pendingSections, sizeof(fade.pendingSections));
    fade.position = 1.0;
    fade.pending = false;
}

void EqualiserCascade::process(int oversampledSamples)
{
    for (int n = 0; n < oversampledSamples; ++n)
        WetPath::stepCrossfade(fade);
}

} // namespace QBK
