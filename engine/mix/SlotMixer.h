#pragma once

#include "engine/mix/SerialConvolver.h"

#include <array>
#include <vector>

namespace kx
{
class IRProcessor;

/** Combines the processed IRs of the slots that take part in a mix: a gain-weighted average,
    or a serial convolution chain at unit energy. Slots are added in slot order.

    Every buffer is made by the constructor, so no call allocates. No lock: the owner
    serialises all calls. */
class SlotMixer
{
public:
    static constexpr int irLength = 16384;
    static constexpr int maxSlots = 4;

    SlotMixer();

    void clear() { count = 0; }

    /** Takes a copy of a slot's processed IR with its gain and the sample count of its source.
        False, with nothing taken, without an IR or when four slots are taken already. */
    bool add (const double* ir, double gain, int sampleCount);

    int size() const { return count; }

    /** mix[n] = sum of gain x IR[n] over the slots, divided by the sum of the gains; silence
        without slots or without a positive gain sum. */
    void mixParallel (double* mix) const;

    /** Each slot whose source was shorter than 8192 samples is cut to its length with the
        usual fade (a count of 0 says nothing about the length and cuts nothing); then the slots are convolved in order, cut to 16384 samples and scaled to
        unit energy. Silence without slots. */
    void mixSerial (double* mix, const IRProcessor& processor);

private:
    std::array<std::vector<double>, maxSlots> work;
    std::array<double, maxSlots> gain {};
    std::array<int, maxSlots> sampleCount {};
    int count = 0;
    SerialConvolver convolver;
};
} // namespace kx
