/*
 * Each accepted control change designs new sections into the pending set, and stepCrossfade fades
 * to that set one oversampled sample at a time. reset jumps straight to the pending design with no
 * fade.
 */
#include "EqualiserCascade.h"

#include <cstring>

namespace QBK
{

void EqualiserCascade::prepare(double rate)
{
    oversampledRate = rate;
    // The increment is per oversampled sample, so a fade takes fadeSeconds times rate steps.
    fade.increment = 1.0 / (TarvelModel::fadeSeconds * rate);
    redesign();
}

bool EqualiserCascade::setControl(int productIndex, float raw)
{
    // A control that is refused causes no redesign.
    if (!TarvelModel::setEqualiserControl(controls, productIndex, raw))
        return false;
    redesign();
    return true;
}

void EqualiserCascade::redesign()
{
    TarvelModel::designSections(controls, oversampledRate, fade.pendingSections);
    fade.pending = true;
}

void EqualiserCascade::reset()
{
    // Both sides become the pending design and the position is 1.0, so no fade runs.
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
