#pragma once

#include "engine/dsp/FFT.h"

#include <array>
#include <complex>
#include <vector>

namespace kx
{
/** Reshapes 16384-sample IRs (doubles at 48000 Hz): energy normalisation, truncation with a
    fade, trimming of leading silence, the minimum-phase construction and "dephase" smoothing.

    Every buffer and the transform are made by the constructor, so no call allocates. There is
    no lock: the owner serialises all calls. */
class IRProcessor
{
public:
    using Complex = std::complex<double>;

    static constexpr int irLength = 16384;
    static constexpr int maxTruncation = 8192;  // truncation keeps at most this many samples
    static constexpr int fadeLength = 64;
    static constexpr int maxOnsetRemoval = 1023;

    IRProcessor();

    /** The 64-sample raised-cosine fade-out, 0.5 + 0.5 cos (i pi / 64): 1.0 down to about 0.0006. */
    static const std::array<double, fadeLength>& fadeTable();

    /** Scales the first n samples to unit energy. An all-zero IR stays all zero; samples that
        are not finite count as silence, so the result never holds a NaN or an infinity. */
    void normaliseEnergy (double* ir, int n) const;

    /** Keeps the first n samples (n at most 8192), fading out the last 64 of them, and zeroes
        the rest of the 16384. When n is below 64 its n samples take the last n values of the
        fade. Nothing happens without an IR. */
    void truncateWithFade (double* ir, int n) const;

    /** Copies n samples of source into destination, then truncates the destination with its fade. */
    void copyTruncateWithFade (const double* source, double* destination, int n) const;

    /** Removes leading near-silence: when the first sample is at or below 1 % of the peak, the
        IR moves earlier by the index of the loudest of the quiet samples before the peak. */
    void autoTrim (double* ir) const;

    /** Moves the onset near sample 0 (removing at most 1023 samples) and replaces the IR by its
        minimum-phase version, smoothed as by applyDephase when dephase is above 0. False without
        an IR. */
    bool makeMinimumPhase (double* ir, double dephase);

    /** For dephase above 0 (up to 10): replaces the IR by the minimum-phase IR of its smoothed
        magnitude. */
    void applyDephase (double* ir, double dephase);

    /** The smoothing step shared by the two above: it reads bins 0 to N/2 of the spectrum of
        the last forward transform and leaves there the minimum-phase spectrum of the smoothed
        magnitude (bins 0 to N/2; the rest follow by symmetry). */
    void smoothMagnitude (double dephase);

    /** The smoothing coefficient of a bin (0 to 8192): little smoothing at low bins, heavy
        smoothing at high bins, more of it the larger dephase is. */
    static double smoothingCoefficient (double dephase, int bin);

private:
    /** The spectrum of `count` samples followed by zeros, into `spectrum` (all 16384 bins). */
    void forwardTransform (const double* samples, int count);

    /** Turns the log-magnitude of bins 0 to N/2, held as real values at the start of `work`,
        into bins 0 to N/2 of the minimum-phase spectrum in `spectrum` through the real cepstrum. */
    void minimumPhaseFromLogMagnitude();

    /** Writes the inverse transform of the Hermitian `spectrum` (bins 0 to N/2) into the IR. */
    void spectrumToIr (double* ir);

    /** A complex array read as 2 x 16384 doubles, the layout of the real-only transforms. */
    static double* realView (std::vector<Complex>& values) { return reinterpret_cast<double*> (values.data()); }

    std::vector<double> foldWindow;    // 1, 2 x 8191, 1, then 0: folds the cepstrum causal
    std::vector<double> coefficients;  // smoothing coefficients per bin
    double coefficientsDephase = -1.0; // the amount they were made for (none yet)
    std::vector<double> magnitude;     // |X| per bin
    std::vector<double> smoothed;      // the forward smoothing pass
    std::vector<Complex> work, cepstrum, spectrum;
    BVS::dsp::FFT fft;
};
} // namespace kx
