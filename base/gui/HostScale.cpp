/*
 * Keeps the host and user scale factors in file-level variables. After each change it pushes their
 * product to JUCE's global scale, so setting one factor keeps the other.
 */
#include "HostScale.h"

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

namespace QBK::HostScale
{

namespace
{
float host = 1.0f;
float user = 1.0f;

float usable(float factor)
{
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

void apply()
{
    juce::Desktop::getInstance().setGlobalScaleFactor(host * user);
}
} // namespace

void setHostFactor(float factor)
{
    host = usable(factor);
    apply();
}

float hostFactor()
{
    return host;
}

void setUserFactor(float factor)
{
    user = usable(factor);
    apply();
}

float userFactor()
{
    return user;
}

} // namespace QBK::HostScale
