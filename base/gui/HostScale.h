#pragma once

namespace QBK::HostScale
{

// The editors' window scale is the host's display scale (a HiDPI desktop's, where the host tells
// it) times the user's GUI Size preference. Both belong to the whole plug-in module, like JUCE's
// global scale factor that carries them; message thread only.

// The host's factor (1 where the host says nothing). Non-positive or non-finite factors count as 1.
void setHostFactor(float factor);
float hostFactor();

// The user's GUI Size factor, applied on top of the host's.
void setUserFactor(float factor);
float userFactor();

} // namespace QBK::HostScale
