#include "engine/dsp/IRProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kx
{
namespace
{
    constexpr int half = IRProcessor::irLength / 2;

    // Natural log of a dB figure with the product's rounded 8.686 dB per neper (not 20 / ln 10).
    constexpr double dbPerNeper = 8.686;

    // 20 log10 (m) / 8.686 as one factor on the natural logarithm, which is much quicker.
    constexpr double logMagnitudeScale = 20.0 / std::numbers::ln10 / dbPerNeper;

    // A magnitude of exactly 0 has no logarithm: it counts as 1e-12.
    constexpr double silentMagnitude = 1e-12;

    struct Peak
    {
        double value = 0.0;
        int index = 0;
    };

    Peak findPeak (const double* ir)
    {
        Peak peak;
        for (int n = 0; n < IRProcessor::irLength; ++n)
            if (std::abs (ir[n]) > peak.value)
                peak = { std::abs (ir[n]), n };
        return peak;
    }
} // namespace

const std::array<double, IRProcessor::fadeLength>& IRProcessor::fadeTable()
{
    static const auto table = []
    {
        std::array<double, fadeLength> t {};
        for (int i = 0; i < fadeLength; ++i)
            t[(size_t) i] = 0.5 + 0.5 * std::cos (i * std::numbers::pi / fadeLength);
        return t;
    }();
    return table;
}

IRProcessor::IRProcessor()
    : foldWindow (irLength, 0.0),
      coefficients (irLength, 0.0),
      magnitude (irLength, 0.0),
      smoothed (irLength, 0.0),
      work (irLength),
      cepstrum (irLength),
      spectrum (irLength),
      fft (14)
{
    foldWindow[0] = 1.0;
    std::fill (foldWindow.begin() + 1, foldWindow.begin() + half, 2.0);
    foldWindow[half] = 1.0;
}

void IRProcessor::normaliseEnergy (double* ir, int n) const
{
    if (ir == nullptr || n <= 0)
        return;

    double sum = 0.0, peak = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (! std::isfinite (ir[i]))
            ir[i] = 0.0;
        sum += ir[i] * ir[i];
        peak = std::max (peak, std::abs (ir[i]));
    }
    if (! (sum > 0.0))
        return;

    if (std::isinf (sum))
    {
        // Finite samples whose squares overflow: measure the energy at a safe scale.
        for (int i = 0; i < n; ++i)
            ir[i] /= peak;
        sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += ir[i] * ir[i];
    }

    const double scale = 1.0 / std::sqrt (sum);
    for (int i = 0; i < n; ++i)
        ir[i] *= scale;
}

void IRProcessor::truncateWithFade (double* ir, int n) const
{
    if (ir == nullptr)
        return;

    n = std::clamp (n, 0, maxTruncation);
    const int faded = std::min (n, fadeLength);
    const auto& fade = fadeTable();
    for (int i = 0; i < faded; ++i)
        ir[n - faded + i] *= fade[(size_t) (fadeLength - faded + i)];
    std::fill (ir + n, ir + irLength, 0.0);
}

void IRProcessor::copyTruncateWithFade (const double* source, double* destination, int n) const
{
    if (source == nullptr || destination == nullptr)
        return;

    std::copy (source, source + std::clamp (n, 0, maxTruncation), destination);
    truncateWithFade (destination, n);
}

void IRProcessor::autoTrim (double* ir) const
{
    if (ir == nullptr)
        return;

    const auto peak = findPeak (ir);
    const double threshold = 0.01 * peak.value;
    if (std::abs (ir[0]) > threshold)
        return;

    int cut = 0;
    double loudestQuiet = -1.0;
    for (int n = 0; n < peak.index; ++n)
    {
        const double level = std::abs (ir[n]);
        if (level <= threshold && level > loudestQuiet)
        {
            loudestQuiet = level;
            cut = n;
        }
    }
    if (cut <= 0)
        return;

    std::memmove (ir, ir + cut, (size_t) (irLength - cut) * sizeof (double));
    std::fill (ir + irLength - cut, ir + irLength, 0.0);
}

bool IRProcessor::makeMinimumPhase (double* ir, double dephase)
{
    if (ir == nullptr)
        return false;

    const auto peak = findPeak (ir);
    int onset = peak.index;
    for (int n = 0; n < peak.index; ++n)
        if (std::abs (ir[n]) > 0.001 * peak.value)
        {
            onset = n;
            break;
        }
    const int start = std::clamp (onset - 2, 0, maxOnsetRemoval);
    forwardTransform (ir + start, irLength - start);

    auto* logMagnitude = realView (work);
    for (int k = 0; k <= half; ++k)
    {
        double power = std::norm (spectrum[(size_t) k]);
        if (power == 0.0)
            power = silentMagnitude * silentMagnitude;
        logMagnitude[k] = 0.5 * logMagnitudeScale * std::log (power);
    }

    if (dephase > 0.0)
    {
        // The smoothing reads only the magnitude of the minimum-phase spectrum, and that is
        // exp of the log-magnitude above (the real part of the cepstrum's transform): no need
        // to build the spectrum itself first.
        for (int k = 0; k <= half; ++k)
            spectrum[(size_t) k] = std::exp (logMagnitude[k]);
        smoothMagnitude (dephase);
    }
    else
    {
        minimumPhaseFromLogMagnitude();
    }

    spectrumToIr (ir);
    return true;
}

void IRProcessor::applyDephase (double* ir, double dephase)
{
    if (ir == nullptr || ! (dephase > 0.0))
        return;

    forwardTransform (ir, irLength);
    smoothMagnitude (dephase);
    spectrumToIr (ir);
}

double IRProcessor::smoothingCoefficient (double dephase, int bin)
{
    const double c = std::pow (10.0, 3.0 * std::sqrt (0.09 * dephase));
    return std::pow (2.7182818, -(half + 1) / (c * (bin + 1)));
}

void IRProcessor::smoothMagnitude (double dephase)
{
    for (int k = 0; k <= half; ++k)
    {
        const auto bin = spectrum[(size_t) k];
        const double m = std::sqrt (bin.real() * bin.real() + bin.imag() * bin.imag());
        magnitude[(size_t) k] = std::isfinite (m) ? m : std::abs (bin);  // std::abs never overflows
    }

    // The coefficients depend on the amount only; a slot keeps its amount from pass to pass.
    if (dephase != coefficientsDephase)
    {
        for (int k = 0; k <= half; ++k)
            coefficients[(size_t) k] = smoothingCoefficient (dephase, k);
        coefficientsDephase = dephase;
    }

    // Two one-pole passes over the bins, forwards and backwards, averaged.
    double r = magnitude[0];
    for (int k = 0; k <= half; ++k)
    {
        r = (1.0 - coefficients[(size_t) k]) * magnitude[(size_t) k] + coefficients[(size_t) k] * r;
        smoothed[(size_t) k] = r;
    }
    r = 0.0;
    auto* logMagnitude = realView (work);
    for (int k = half; k >= 0; --k)
    {
        r = (1.0 - coefficients[(size_t) k]) * magnitude[(size_t) k] + coefficients[(size_t) k] * r;
        const double s = 0.5 * smoothed[(size_t) k] + 0.5 * r;
        logMagnitude[k] = logMagnitudeScale * std::log (s == 0.0 ? silentMagnitude : s);
    }
    minimumPhaseFromLogMagnitude();
}

void IRProcessor::forwardTransform (const double* samples, int count)
{
    auto* data = realView (spectrum);
    std::copy (samples, samples + count, data);
    std::fill (data + count, data + irLength, 0.0);
    fft.performRealOnlyForwardTransform (data, true);
}

void IRProcessor::minimumPhaseFromLogMagnitude()
{
    // The log-magnitude is real and even, so its cepstrum is real and even too: the real parts
    // of its forward transform over N. Folded causal it stays real, so its transform is
    // Hermitian and only bins 0 to N/2 are made.
    auto* logMagnitude = realView (work);
    for (int k = 1; k < half; ++k)
        logMagnitude[irLength - k] = logMagnitude[k];
    fft.performRealOnlyForwardTransform (logMagnitude, true);

    const auto* transformed = work.data();
    auto* folded = realView (cepstrum);
    for (int n = 0; n <= half; ++n)
        folded[n] = transformed[(size_t) n].real() / irLength * foldWindow[(size_t) n];
    std::fill (folded + half + 1, folded + irLength, 0.0);
    fft.performRealOnlyForwardTransform (folded, true);

    for (int k = 0; k <= half; ++k)
    {
        const auto bin = cepstrum[(size_t) k];
        const double gain = std::exp (bin.real());
        spectrum[(size_t) k] = { gain * std::cos (bin.imag()), gain * std::sin (bin.imag()) };
    }
}

void IRProcessor::spectrumToIr (double* ir)
{
    // The spectrum is Hermitian: the real-only inverse reads bins 0 to N/2 and gives the real parts.
    auto* data = realView (spectrum);
    fft.performRealOnlyInverseTransform (data);
    std::copy (data, data + irLength, ir);
}
} // namespace kx
