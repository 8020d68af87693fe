#include "EqualiserCascade.h"

#include <cstring>

namespace QBK
{

void EqualiserCascade::prepare(double rate)
{
    oversampledRate = rate;
    fade.increment = 1.0 / (TarvelModel::fadeSeconds * rate);
}

bool EqualiserCascade::setControl(int productIndex, float raw)
{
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

void EqualiserCascade::holdPendingEverywhere()
{
    std::memcpy(fade.outgoing, fade.pendingSections, sizeof(fade.pendingSections));
    std::memcpy(fade.incoming, fade.pendingSections, sizeof(fade.pendingSections));
    fade.position = 1.0;
}

void EqualiserCascade::restart()
{
    holdPendingEverywhere();
    fade.pending = true;
}

void EqualiserCascade::settle()
{
    holdPendingEverywhere();
    fade.pending = false;
}

void EqualiserCascade::skip(int oversampledSamples)
{
    for (int n = 0; n < oversampledSamples; ++n)
        WetPath::stepCrossfade(fade);
}

} // namespace QBK
