#include "engine/dsp/FFTPlan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

// The butterfly passes are built twice, for the baseline and for AVX2 processors, and the
// faster one is picked when the program loads. Both round alike: contraction into fused
// multiply-adds is off in standard C++ mode, so every build gives the same results.
// (Not under the sanitisers, whose run-time is not ready when the loader picks a clone.)
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) \
    && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define KX_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KX_VECTOR_CLONES
#endif

// The butterflies of one pass write disjoint places: tell the vectoriser so.
#if defined(__GNUC__) && ! defined(__clang__)
 #define KX_INDEPENDENT_ITERATIONS _Pragma ("GCC ivdep")
#else
 #define KX_INDEPENDENT_ITERATIONS
#endif

namespace BVS::dsp
{
namespace
{
    using Complex = FFTPlan::Complex;
    using Buffer = FFTPlan::Buffer;

    // Written out: the library's operator* adds checks for infinities that cost more than
    // the multiplication itself.
    inline Complex mul (Complex a, Complex b) noexcept
    {
        return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
    }

    /* Pass layout. Before a pass that combines `radix` sub-transforms of length L, value k of
       sub-transform b (b < radix x count) sits at k x (radix x count) + b; after it, value
       k + p L of combined transform b (b < count) sits at (k + p L) x count + b. The first
       pass reads the input in natural order, the last leaves the spectrum in natural order.
       Steps: 1 for split arrays, 2 for interleaved complex values. */

    /** One radix-4 butterfly: x points at the first of four inputs spaced xq doubles apart,
        y at the first of four outputs spaced yq apart. */
    template <bool inverse, bool twiddled>
    inline void radix4Butterfly (const double* xr, const double* xi, std::ptrdiff_t xq,
                                 double* yr, double* yi, std::ptrdiff_t yq,
                                 double w1r, double w1i, double w2r, double w2i, double w3r, double w3i) noexcept
    {
        double s0r = xr[xq], s0i = xi[xq], s1r = xr[2 * xq], s1i = xi[2 * xq], s2r = xr[3 * xq], s2i = xi[3 * xq];
        if constexpr (twiddled)
        {
            const double ar = s0r, br = s1r, cr = s2r;
            s0r = ar * w1r - s0i * w1i; s0i = ar * w1i + s0i * w1r;
            s1r = br * w2r - s1i * w2i; s1i = br * w2i + s1i * w2r;
            s2r = cr * w3r - s2i * w3i; s2i = cr * w3i + s2i * w3r;
        }
        const double s3r = s0r + s2r, s3i = s0i + s2i;
        const double s4r = s0r - s2r, s4i = s0i - s2i;
        const double s5r = xr[0] - s1r, s5i = xi[0] - s1i;
        const double d0r = xr[0] + s1r, d0i = xi[0] + s1i;
        yr[0] = d0r + s3r; yi[0] = d0i + s3i;
        yr[2 * yq] = d0r - s3r; yi[2 * yq] = d0i - s3i;
        if constexpr (inverse)
        {
            yr[yq] = s5r - s4i; yi[yq] = s5i + s4r;
            yr[3 * yq] = s5r + s4i; yi[3 * yq] = s5i - s4r;
        }
        else
        {
            yr[yq] = s5r + s4i; yi[yq] = s5i - s4r;
            yr[3 * yq] = s5r - s4i; yi[3 * yq] = s5i + s4r;
        }
    }

    template <bool inverse, int inStep, int outStep>
    KX_VECTOR_CLONES
    void radix4Pass (const double* __restrict inRe, const double* __restrict inIm, double* __restrict outRe,
                     double* __restrict outIm, int L, int count, const double* __restrict wRe, const double* __restrict wIm) noexcept
    {
        // Value k of sub-transform q of combined transform b is read at (k 4 count + q count + b),
        // and value k + p L of b is written at ((k + p L) count + b).
        const std::ptrdiff_t xq = (std::ptrdiff_t) count * inStep, yq = (std::ptrdiff_t) L * count * outStep;
        if (L == 1)
        {
            KX_INDEPENDENT_ITERATIONS
            for (std::ptrdiff_t b = 0; b < count; ++b)
                radix4Butterfly<inverse, false> (inRe + b * inStep, inIm + b * inStep, xq,
                                                 outRe + b * outStep, outIm + b * outStep, yq, 1, 0, 1, 0, 1, 0);
        }
        else if (count >= 4)
        {
            // Many transforms: the inner loop runs over them, with one set of twiddles.
            for (std::ptrdiff_t k = 0; k < L; ++k)
            {
                const double w1r = wRe[k], w1i = wIm[k], w2r = wRe[L + k], w2i = wIm[L + k];
                const double w3r = wRe[2 * L + k], w3i = wIm[2 * L + k];
                const double* xr = inRe + k * 4 * xq;
                const double* xi = inIm + k * 4 * xq;
                double* yr = outRe + k * count * outStep;
                double* yi = outIm + k * count * outStep;
                KX_INDEPENDENT_ITERATIONS
                for (std::ptrdiff_t b = 0; b < count; ++b)
                    radix4Butterfly<inverse, true> (xr + b * inStep, xi + b * inStep, xq, yr + b * outStep, yi + b * outStep, yq,
                                                    w1r, w1i, w2r, w2i, w3r, w3i);
            }
        }
        else
        {
            // Few long transforms: the inner loop runs along them.
            for (std::ptrdiff_t b = 0; b < count; ++b)
            {
                const double* xr = inRe + b * inStep;
                const double* xi = inIm + b * inStep;
                double* yr = outRe + b * outStep;
                double* yi = outIm + b * outStep;
                KX_INDEPENDENT_ITERATIONS
                for (std::ptrdiff_t k = 0; k < L; ++k)
                    radix4Butterfly<inverse, true> (xr + k * 4 * xq, xi + k * 4 * xq, xq, yr + k * count * outStep,
                                                    yi + k * count * outStep, yq, wRe[k], wIm[k],
                                                    wRe[L + k], wIm[L + k], wRe[2 * L + k], wIm[2 * L + k]);
            }
        }
    }

    template <int inStep, int outStep>
    KX_VECTOR_CLONES
    void radix2Pass (const double* __restrict inRe, const double* __restrict inIm, double* __restrict outRe,
                     double* __restrict outIm, int L, int count, const double* __restrict wRe, const double* __restrict wIm) noexcept
    {
        const int inStride = 2 * count;
        for (int k = 0; k < L; ++k)
            for (int b = 0; b < count; ++b)
            {
                const int i0 = (k * inStride + b) * inStep, i1 = (k * inStride + b + count) * inStep;
                const double tr = inRe[i1] * wRe[k] - inIm[i1] * wIm[k];
                const double ti = inRe[i1] * wIm[k] + inIm[i1] * wRe[k];
                const int o0 = (k * count + b) * outStep, o1 = ((k + L) * count + b) * outStep;
                const double r0 = inRe[i0], im0 = inIm[i0];
                outRe[o1] = r0 - tr;
                outIm[o1] = im0 - ti;
                outRe[o0] = r0 + tr;
                outIm[o0] = im0 + ti;
            }
    }

    template <int inStep, int outStep>
    void dispatchPass (int radix, bool inverse, Buffer in, Buffer out, int L, int count, const double* wRe, const double* wIm) noexcept
    {
        if (radix == 2)
            radix2Pass<inStep, outStep> (in.re, in.im, out.re, out.im, L, count, wRe, wIm);
        else if (inverse)
            radix4Pass<true, inStep, outStep> (in.re, in.im, out.re, out.im, L, count, wRe, wIm);
        else
            radix4Pass<false, inStep, outStep> (in.re, in.im, out.re, out.im, L, count, wRe, wIm);
    }

    // The input is read only: the first pass never writes through its buffer.
    Buffer interleaved (const Complex* data) noexcept
    {
        auto* values = const_cast<double*> (reinterpret_cast<const double*> (data));
        return { values, values + 1 };
    }
} // namespace

FFTPlan::FFTPlan (int n, bool isInverse)
    : size (std::max (n, 1)), inverse (isInverse)
{
    makeTwiddles();
    makeFactors();

    int count = 1;  // a factor's pass makes as many transforms as the factors above it multiply to
    for (const auto& factor : factors)
    {
        if (factor.radix == 1)
            break;
        passes.push_back ({ factor.radix, factor.length, count, 0 });
        count *= factor.radix;
    }
    std::reverse (passes.begin(), passes.end());

    for (auto& pass : passes)
    {
        // Twiddle of value k of sub-transform q: e^(-+2 pi i q k / (radix L)).
        pass.twiddleOffset = passTwiddlesRe.size();
        if (pass.radix == 2 || pass.radix == 4)
            for (int q = 1; q < pass.radix; ++q)
                for (int k = 0; k < pass.length; ++k)
                {
                    const auto w = twiddles[(size_t) (q * k * pass.count)];
                    passTwiddlesRe.push_back (w.real());
                    passTwiddlesIm.push_back (w.imag());
                }
    }
    if (passes.size() > 1)
        for (auto& buffer : buffers)
            buffer.resize ((size_t) size);
}

void FFTPlan::makeTwiddles()
{
    twiddles.resize ((size_t) size);
    const double f = (inverse ? 2.0 : -2.0) * std::numbers::pi / size;
    const auto direct = [f] (int i) { return Complex { std::cos (i * f), std::sin (i * f) }; };

    if (size <= 4)
    {
        for (int i = 0; i < size; ++i)
            twiddles[(size_t) i] = direct (i);
    }
    else if (size % 4 == 0)
    {
        // Only the first quarter needs trigonometry: the second is the first turned by a
        // quarter circle (exact only because N/4 is whole), the second half mirrors the first.
        const int quarter = size / 4, half = size / 2;
        for (int i = 0; i < quarter; ++i)
            twiddles[(size_t) i] = direct (i);
        for (int i = quarter; i < half; ++i)
        {
            const auto o = twiddles[(size_t) (i - quarter)];
            twiddles[(size_t) i] = inverse ? Complex { -o.imag(), o.real() } : Complex { o.imag(), -o.real() };
        }
        twiddles[(size_t) half] = { -1.0, 0.0 };
        for (int i = half; i < size; ++i)
            twiddles[(size_t) i] = std::conj (twiddles[(size_t) (size - i)]);
    }
    else
    {
        // No quarter turn is a whole number of steps: compute the first half directly and
        // mirror it, which holds for every N.
        for (int i = 0; i <= size / 2; ++i)
            twiddles[(size_t) i] = direct (i);
        for (int i = size / 2 + 1; i < size; ++i)
            twiddles[(size_t) i] = std::conj (twiddles[(size_t) (size - i)]);
    }
}

void FFTPlan::makeFactors()
{
    const int root = (int) std::sqrt ((double) size);
    int divisor = 4, remaining = size;
    for (auto& factor : factors)
    {
        while (remaining % divisor != 0)
        {
            divisor = divisor == 2 ? 3 : divisor == 4 ? 2 : divisor + 2;
            if (divisor > root)
                divisor = remaining;
        }
        remaining /= divisor;
        factor = { divisor, remaining };
    }
}

void FFTPlan::perform (const Complex* input, Complex* output) noexcept
{
    if (passes.empty())
    {
        output[0] = input[0];
        return;
    }

    for (size_t i = 0; i < passes.size(); ++i)
    {
        const bool first = i == 0, last = i + 1 == passes.size();
        const Buffer in = first ? interleaved (input) : Buffer { buffers[(i + 1) % 2 * 2].data(), buffers[(i + 1) % 2 * 2 + 1].data() };
        const Buffer out = last ? interleaved (output) : Buffer { buffers[i % 2 * 2].data(), buffers[i % 2 * 2 + 1].data() };
        runPass (passes[i], in, first, out, last);
    }
}

void FFTPlan::runPass (const Pass& pass, Buffer in, bool interleavedIn, Buffer out, bool interleavedOut) noexcept
{
    if (pass.radix != 2 && pass.radix != 4)
    {
        runGenericPass (pass, in, interleavedIn ? 2 : 1, out, interleavedOut ? 2 : 1);
        return;
    }
    const double* wRe = passTwiddlesRe.data() + pass.twiddleOffset;
    const double* wIm = passTwiddlesIm.data() + pass.twiddleOffset;
    if (interleavedIn && interleavedOut)
        dispatchPass<2, 2> (pass.radix, inverse, in, out, pass.length, pass.count, wRe, wIm);
    else if (interleavedIn)
        dispatchPass<2, 1> (pass.radix, inverse, in, out, pass.length, pass.count, wRe, wIm);
    else if (interleavedOut)
        dispatchPass<1, 2> (pass.radix, inverse, in, out, pass.length, pass.count, wRe, wIm);
    else
        dispatchPass<1, 1> (pass.radix, inverse, in, out, pass.length, pass.count, wRe, wIm);
}

// Any other radix: each output sums the whole column with the combined twiddle and root of
// unity, e^(-+2 pi i q (k + p L) / (radix L)), stepping through the table modulo N.
void FFTPlan::runGenericPass (const Pass& pass, Buffer in, int inStep, Buffer out, int outStep) noexcept
{
    const int radix = pass.radix, L = pass.length, count = pass.count;
    for (int k = 0; k < L; ++k)
        for (int b = 0; b < count; ++b)
        {
            const int column = k * radix * count + b;
            for (int p = 0; p < radix; ++p)
            {
                const int twiddleStep = count * (k + p * L);  // below N
                Complex sum { in.re[column * inStep], in.im[column * inStep] };
                int t = 0;
                for (int q = 1; q < radix; ++q)
                {
                    t += twiddleStep;
                    if (t >= size)
                        t -= size;
                    const int at = (column + q * count) * inStep;
                    sum += mul ({ in.re[at], in.im[at] }, twiddles[(size_t) t]);
                }
                const int to = ((k + p * L) * count + b) * outStep;
                out.re[to] = sum.real();
                out.im[to] = sum.imag();
            }
        }
}
} // namespace BVS::dsp
