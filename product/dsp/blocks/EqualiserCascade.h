#pragma once

#include "BlockConfig.h"
#include "EqualiserNetwork.h"
#include "TarvelModel.h"
#include "WetPathKernels.h"

namespace QBK
{

// The passive network as the wet path plays it: its six controls, the three sections they design
// at the oversampled rate, and the cross-fade that carries every change in. The kernels step the
// fade once per oversampled sample (WetPath::stepCrossfade); a change that arrives during a fade
// waits for its end, and only the latest pending sections are faded in.
class EqualiserCascade
{
public:
    // The oversampled rate the sections run at sets the fade's length in samples; the sections
    // are designed anew for it from the controls as they stand.
    void prepare(const BlockConfig& config);
    // Plays the pending sections at once, with no fade: after a reset the signal state is
    // empty, so there is nothing to fade from. (The block holds no signal state of its own.)
    void settle();

    // Stores a raw parameter value if it is one of the network's controls and redesigns the
    // sections; any other parameter changes nothing.
    void setControl(int productIndex, float raw);
    // Steps the fade with no signal, for a block with no channels to play.
    void process(int oversampledSamples);

    // The sections being faded out and in, the latest pending ones and the fade's position. Each
    // channel pair of a block runs its own copy from the block's start; commit() keeps the end.
    const WetPath::Crossfade& crossfade() const { return fade; }
    void commit(const WetPath::Crossfade& advanced) { fade = advanced; }

private:
    // Recomputes the sections from the controls and leaves them pending for the next fade.
    void redesign();

    EqualiserNetwork::Controls controls = TarvelModel::defaultEqualiserControls();
    double oversampledRate = 0.0;
    WetPath::Crossfade fade;
};

} // namespace QBK
