#pragma once

#include <array>

namespace kx
{
constexpr int sincPhases = 2048;  // phase p stands for the fractional offset p / 2048
constexpr int sincTaps = 64;      // the kernel's centre is tap 32 at phase 0

/** Windowed-sinc interpolation kernels, indexed table[phase][tap] (1 MiB: keep it on the heap,
    built once per owner). */
using SincTable = std::array<std::array<double, sincTaps>, sincPhases>;

/** Fills the table with Blackman-windowed sinc kernels of the given cut-off (a fraction of the
    input's Nyquist rate); every phase is scaled to unit gain at 0 Hz. */
void makeSincTable (double cutoff, SincTable& table);

/** Writes count output samples while the input position advances by 1 - ratio per output.
    The input is read at indices 0 to count - 1 only, so it must hold count samples; outputs
    whose position lies beyond count - 33 repeat the neighbourhood of that point. A ratio
    above 1 (a backwards step) or one that is not a number writes silence. */
void resampleIr (const double* input, double* output, double ratio, int count, const SincTable& table);
} // namespace kx
