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

    for (int n = 0; n < irLength; ++n)
        work[(size_t) n] = { n + start < irLength ? ir[n + start] : 0.0, 0.0 };
    fft.perform (work.data(), spectrum.data(), false);

    for (int k = 0; k < irLength; ++k)
    {
        double power = std::norm (spectrum[(size_t) k]);
        if (power == 0.0)
            power = silentMagnitude * silentMagnitude;
        work[(size_t) k] = { 10.0 * std::log10 (power) / dbPerNeper, 0.0 };
    }
    minimumPhaseFromLogMagnitude (true);

    if (dephase > 0.0)
        smoothMagnitude (dephase);

    spectrumToIr (ir);
    return true;
}

void IRProcessor::applyDephase (double* ir, double dephase)
{
    if (ir == nullptr || ! (dephase > 0.0))
        return;

    for (int n = 0; n < irLength; ++n)
        work[(size_t) n] = { ir[n], 0.0 };
    fft.perform (work.data(), spectrum.data(), false);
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
    for (int k = 0; k < irLength; ++k)
        magnitude[(size_t) k] = std::abs (spectrum[(size_t) k]);

    for (int k = 0; k <= half; ++k)
        coefficients[(size_t) k] = smoothingCoefficient (dephase, k);

    // Two one-pole passes over the bins, forwards and backwards, averaged.
    double r = magnitude[0];
    for (int k = 0; k <= half; ++k)
    {
        r = (1.0 - coefficients[(size_t) k]) * magnitude[(size_t) k] + coefficients[(size_t) k] * r;
        smoothed[(size_t) k] = r;
    }
    r = 0.0;
    for (int k = half; k >= 0; --k)
    {
        r = (1.0 - coefficients[(size_t) k]) * magnitude[(size_t) k] + coefficients[(size_t) k] * r;
        smoothed[(size_t) k] = 0.5 * smoothed[(size_t) k] + 0.5 * r;
    }

    for (int k = 0; k <= half; ++k)
    {
        const double s = smoothed[(size_t) k] == 0.0 ? silentMagnitude : smoothed[(size_t) k];
        work[(size_t) k] = { 20.0 * std::log10 (s) / dbPerNeper, 0.0 };
    }
    for (int k = 1; k < half; ++k)
        work[(size_t) (irLength - k)] = work[(size_t) k];

    minimumPhaseFromLogMagnitude (false);
}

void IRProcessor::minimumPhaseFromLogMagnitude (bool keepCepstrumImaginary)
{
    fft.perform (work.data(), cepstrum.data(), true);
    for (int k = 0; k < irLength; ++k)
    {
        auto& c = cepstrum[(size_t) k];
        c = { c.real() * foldWindow[(size_t) k], keepCepstrumImaginary ? c.imag() : 0.0 };
    }
    fft.perform (cepstrum.data(), spectrum.data(), false);
    for (auto& bin : spectrum)
    {
        const double gain = std::exp (bin.real());
        bin = { gain * std::cos (bin.imag()), gain * std::sin (bin.imag()) };
    }
}

void IRProcessor::spectrumToIr (double* ir)
{
    fft.perform (spectrum.data(), work.data(), true);
    for (int n = 0; n < irLength; ++n)
        ir[n] = work[(size_t) n].real();
}
} // namespace kx
