#pragma once

#include "BlockConfig.h"
#include "TarvelModel.h"

namespace QBK
{

// The three controls that glide at the host rate instead of cross-fading: the wet share (the
// power switch), the output gain and the EQ switch, each a one-pole smoothing towards its
// target with a 50 ms time constant.
class OutputGlide
{
public:
    struct Values
    {
        double power = 0.0;
        double gain = 0.0;
        double eqIn = 0.0;
    };

    // The glides step at the config's host rate.
    void prepare(const BlockConfig& config);
    // Jumps to the targets: after a reset nothing has been played that a glide could start
    // from. (The block holds no signal state of its own.)
    void settle() { current = targetValues; }

    // "Pow": the wet share's and the output gain's targets.
    void setLevel(const TarvelModel::OutputLevel& level)
    {
        targetValues.power = level.power;
        targetValues.gain = level.gain;
    }
    void setEqIn(double target) { targetValues.eqIn = target; }

    const Values& values() const { return current; }
    const Values& targets() const { return targetValues; }

    // Steps `values` once per host sample for `count` samples and writes each step's wet share,
    // wet gain (the output gain times `wetMakeup`) and EQ switch. Returns the distance from one
    // host sample's values to the next in the three arrays: 1 while they glide; 0, with only the
    // first of each written, when every step would leave them where they are (the kernels then
    // hold one value for the chunk). Every channel pair of a block runs from the block's start
    // values; commit() keeps where they end.
    int process(Values& values, int count, double wetMakeup, double* power, double* wetGain,
                double* eqIn) const;
    void commit(const Values& values) { current = values; }

    // Steps the values alone, for a block with no channels to play.
    void process(int count);

private:
    double coefficient = 0.0;
    Values current;
    Values targetValues;
};

} // namespace QBK
