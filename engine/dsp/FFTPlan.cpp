#include "engine/dsp/FFTPlan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The butterfly passes are built twice, for the baseline and for AVX2 processors, and the
// faster one is picked when the program loads. Both round alike: contraction into fused
// multiply-adds is off in standard C++ mode, so every build gives the same results.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__SANITIZE_ADDRESS__)
 #define KX_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KX_VECTOR_CLONES
#endif

namespace BVS::dsp
{
namespace
{
    using Complex = FFTPlan::Complex;

    // Written out: the library's operator* adds checks for infinities that cost more than
    // the multiplication itself.
    inline Complex mul (Complex a, Complex b) noexcept
    {
        return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
    }

    /** Radix-2 butterflies over every block of 2L values. */
    KX_VECTOR_CLONES
    void radix2Pass (double* __restrict re, double* __restrict im, int size, int L,
                     const double* __restrict wRe, const double* __restrict wIm) noexcept
    {
        for (int block = 0; block < size; block += 2 * L)
        {
            double* __restrict r0 = re + block;
            double* __restrict i0 = im + block;
            double* __restrict r1 = r0 + L;
            double* __restrict i1 = i0 + L;
            for (int i = 0; i < L; ++i)
            {
                const double tr = r1[i] * wRe[i] - i1[i] * wIm[i];
                const double ti = r1[i] * wIm[i] + i1[i] * wRe[i];
                r1[i] = r0[i] - tr;
                i1[i] = i0[i] - ti;
                r0[i] = r0[i] + tr;
                i0[i] = i0[i] + ti;
            }
        }
    }

    /** Radix-4 butterflies over every block of 4L values; w holds the twiddles of the three
        upper quarters, L values each. */
    template <bool inverse>
    KX_VECTOR_CLONES
    void radix4Pass (double* __restrict re, double* __restrict im, int size, int L,
                     const double* __restrict wRe, const double* __restrict wIm) noexcept
    {
        const double* __restrict w1r = wRe;
        const double* __restrict w1i = wIm;
        const double* __restrict w2r = wRe + L;
        const double* __restrict w2i = wIm + L;
        const double* __restrict w3r = wRe + 2 * L;
        const double* __restrict w3i = wIm + 2 * L;

        for (int block = 0; block < size; block += 4 * L)
        {
            double* __restrict r0 = re + block;
            double* __restrict i0 = im + block;
            double* __restrict r1 = r0 + L;
            double* __restrict i1 = i0 + L;
            double* __restrict r2 = r1 + L;
            double* __restrict i2 = i1 + L;
            double* __restrict r3 = r2 + L;
            double* __restrict i3 = i2 + L;
            for (int i = 0; i < L; ++i)
            {
                const double s0r = r1[i] * w1r[i] - i1[i] * w1i[i], s0i = r1[i] * w1i[i] + i1[i] * w1r[i];
                const double s1r = r2[i] * w2r[i] - i2[i] * w2i[i], s1i = r2[i] * w2i[i] + i2[i] * w2r[i];
                const double s2r = r3[i] * w3r[i] - i3[i] * w3i[i], s2i = r3[i] * w3i[i] + i3[i] * w3r[i];
                const double s3r = s0r + s2r, s3i = s0i + s2i;
                const double s4r = s0r - s2r, s4i = s0i - s2i;
                const double s5r = r0[i] - s1r, s5i = i0[i] - s1i;
                const double d0r = r0[i] + s1r, d0i = i0[i] + s1i;
                r2[i] = d0r - s3r;
                i2[i] = d0i - s3i;
                r0[i] = d0r + s3r;
                i0[i] = d0i + s3i;
                if constexpr (inverse)
                {
                    r1[i] = s5r - s4i;
                    i1[i] = s5i + s4r;
                    r3[i] = s5r + s4i;
                    i3[i] = s5i - s4r;
                }
                else
                {
                    r1[i] = s5r + s4i;
                    i1[i] = s5i - s4r;
                    r3[i] = s5r - s4i;
                    i3[i] = s5i + s4r;
                }
            }
        }
    }

    /** The first radix-4 pass, whose twiddles are all 1: each block is 4 neighbours. */
    template <bool inverse>
    KX_VECTOR_CLONES
    void radix4FirstPass (double* __restrict re, double* __restrict im, int size) noexcept
    {
        for (int b = 0; b < size; b += 4)
        {
            const double s3r = re[b + 1] + re[b + 3], s3i = im[b + 1] + im[b + 3];
            const double s4r = re[b + 1] - re[b + 3], s4i = im[b + 1] - im[b + 3];
            const double s5r = re[b] - re[b + 2], s5i = im[b] - im[b + 2];
            const double d0r = re[b] + re[b + 2], d0i = im[b] + im[b + 2];
            re[b + 2] = d0r - s3r;
            im[b + 2] = d0i - s3i;
            re[b] = d0r + s3r;
            im[b] = d0i + s3i;
            if constexpr (inverse)
            {
                re[b + 1] = s5r - s4i;
                im[b + 1] = s5i + s4r;
                re[b + 3] = s5r + s4i;
                im[b + 3] = s5i - s4r;
            }
            else
            {
                re[b + 1] = s5r + s4i;
                im[b + 1] = s5i - s4r;
                re[b + 3] = s5r - s4i;
                im[b + 3] = s5i + s4r;
            }
        }
    }
} // namespace

FFTPlan::FFTPlan (int n, bool isInverse)
    : size (std::max (n, 1)), inverse (isInverse)
{
    makeTwiddles();
    makeFactors();

    gatherOrder.resize ((size_t) size);
    makeGatherOrder (0, 0, factors.data(), 1);

    // Passes run from the deepest factor (blocks of radix x 1) up to the first (one block of N).
    std::vector<Pass> topDown;
    for (const auto& factor : factors)
    {
        if (factor.radix == 1)
            break;
        topDown.push_back ({ factor.radix, factor.length, 0, 0 });
    }
    int passStride = 1;
    for (auto& pass : topDown)
    {
        pass.stride = passStride;  // the twiddle step of this factor: the product of those above it
        passStride *= pass.radix;
    }
    passes.assign (topDown.rbegin(), topDown.rend());

    for (auto& pass : passes)
    {
        pass.twiddleOffset = passTwiddlesRe.size();
        if (pass.radix == 2 || pass.radix == 4)
          for (int q = 1; q < pass.radix; ++q)
            for (int i = 0; i < pass.length; ++i)
            {
                const auto w = twiddles[(size_t) (q * i * pass.stride)];
                passTwiddlesRe.push_back (w.real());
                passTwiddlesIm.push_back (w.imag());
            }
        if (pass.radix > (int) column.size())
            column.resize ((size_t) pass.radix);
    }
    re.resize ((size_t) size);
    im.resize ((size_t) size);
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

// Decimation in time: sub-transform j of a factor takes every radix-th input from offset j.
void FFTPlan::makeGatherOrder (int position, int inputOffset, const Factor* factor, int stride)
{
    for (int j = 0; j < factor->radix; ++j)
    {
        if (factor->length == 1)
            gatherOrder[(size_t) (position + j)] = inputOffset + j * stride;
        else
            makeGatherOrder (position + j * factor->length, inputOffset + j * stride, factor + 1, stride * factor->radix);
    }
}

void FFTPlan::perform (const Complex* input, Complex* output) noexcept
{
    for (int k = 0; k < size; ++k)
    {
        const auto x = input[gatherOrder[(size_t) k]];
        re[(size_t) k] = x.real();
        im[(size_t) k] = x.imag();
    }

    for (const auto& pass : passes)
    {
        const double* wRe = passTwiddlesRe.data() + pass.twiddleOffset;
        const double* wIm = passTwiddlesIm.data() + pass.twiddleOffset;
        if (pass.radix == 4 && pass.length == 1)
            inverse ? radix4FirstPass<true> (re.data(), im.data(), size)
                    : radix4FirstPass<false> (re.data(), im.data(), size);
        else if (pass.radix == 4)
            inverse ? radix4Pass<true> (re.data(), im.data(), size, pass.length, wRe, wIm)
                    : radix4Pass<false> (re.data(), im.data(), size, pass.length, wRe, wIm);
        else if (pass.radix == 2)
            radix2Pass (re.data(), im.data(), size, pass.length, wRe, wIm);
        else
            runGenericPass (pass);
    }

    for (int k = 0; k < size; ++k)
        output[k] = { re[(size_t) k], im[(size_t) k] };
}

void FFTPlan::runGenericPass (const Pass& pass) noexcept
{
    const int radix = pass.radix, L = pass.length;
    for (int block = 0; block < size; block += radix * L)
        for (int i = 0; i < L; ++i)
        {
            for (int q = 0; q < radix; ++q)
                column[(size_t) q] = { re[(size_t) (block + i + q * L)], im[(size_t) (block + i + q * L)] };

            for (int q1 = 0; q1 < radix; ++q1)
            {
                const int k = i + q1 * L;
                const int twiddleStep = pass.stride * k;  // below N: stride x radix x L = N
                auto sum = column[0];
                int t = 0;
                for (int q = 1; q < radix; ++q)
                {
                    t += twiddleStep;
                    if (t >= size)
                        t -= size;
                    sum += mul (column[(size_t) q], twiddles[(size_t) t]);
                }
                re[(size_t) (block + k)] = sum.real();
                im[(size_t) (block + k)] = sum.imag();
            }
        }
}
} // namespace BVS::dsp
