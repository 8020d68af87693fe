/*
 * Turns a host's parameter value into one the parameter can hold, or refuses it.
 */
#include "ClapParameters.h"

#include <algorithm>
#include <cmath>

namespace QBK::TarvelClap
{

bool usableValue(int index, double value, double& usable)
{
    if (index < 0 || index >= numParameters || std::isnan(value))
        return false;
    const ParameterInfo info = infoAt(index);
    usable = std::clamp(value, info.minimum, info.maximum);
    // Rounds half up onto the step: 1.5 becomes 2, 0.49 becomes 0.
    if (info.stepped)
        usable = std::floor(usable + 0.5);
    return true;
}

} // namespace QBK::TarvelClap
