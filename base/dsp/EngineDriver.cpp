/*
 * Records starting parameter values and forwards preparations to the engine, flagging a full
 * resend only when a later preparation changes the settings.
 */
#include "EngineDriver.h"

#include <cassert>

namespace QBK::DSP
{

void EngineDriver::addParameter(int index, float raw)
{
    assert(index >= 0 && index < maxParameters);
    lastSent[index] = raw;
    if (index >= numParameters)
        numParameters = index + 1;
}

void EngineDriver::prepare(const AudioSettings& newSettings)
{
    if (prepared && !sameAudioSettings(settings, newSettings))
        resendAll = true;
    prepared = true;
    settings = newSettings;
    engine.prepare(newSettings);
}

} // namespace QBK::DSP
