#pragma once

#include "TarvelParameters.h"
#include "TarvelProcessor.h"

namespace TestAutomation
{

// Moves every control to a new place each block, as a host's automation would: the selectors
// step through their positions, the amounts and the level sweep, the switch toggles now and then.
inline void automateEveryControl(QBK::TarvelProcessor& processor, int block)
{
    for (int index = 0; index < processor.parameterCount(); ++index)
    {
        auto* parameter = processor.parameterAt(index);
        const int steps = parameter->getNumSteps();
        float value;
        if (index == QBK::TarvelParameters::EQIn)
            value = (block / 7) % 2 == 0 ? 1.0f : 0.0f;
        else if (steps > 1 && steps < 100) // a selector
            value = static_cast<float>((block + index) % steps) / static_cast<float>(steps - 1);
        else
            value = static_cast<float>((block * (index + 3)) % 97) / 96.0f;
        parameter->setValueNotifyingHost(value);
    }
}

} // namespace TestAutomation
