/*
 * Checks the fixed decimation filter and MaxgrainEncoder::encode against values worked out
 * directly. The first test pins three coefficients, requires the filter to be symmetric about tap
 * 512 and requires its taps to sum to one. The second feeds single impulses of irLength samples
 * through encode, which works in place on the buffer. It then predicts every output sample from
 * the same filter and IRProcessor's fade table, so a change to the filter, the fade, the head
 * length or the tail's spacing fails here.
 */
#include "engine/dsp/IRProcessor.h"
#include "engine/dsp/MaxgrainEncoder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using kx::MaxgrainEncoder;

TEST (MaxgrainEncoder, DecimationFilterFollowsItsDefinition)
{
    const auto& h = MaxgrainEncoder::decimationFilter();
    EXPECT_NEAR (h[512], 0.11666666985472053, 1e-9 * 0.11666666985472053);
    EXPECT_NEAR (h[511], 0.11406934696500674, 1e-9 * 0.11406934696500674);
    EXPECT_NEAR (h[0], -9.344062573848067e-09, 1e-9 * 9.344062573848067e-09);
    for (int n = 0; n < 512; ++n)
        ASSERT_EQ (h[(size_t) n], h[(size_t) (1024 - n)]) << n;
    EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 1.0, 1e-14);
}

TEST (MaxgrainEncoder, ImpulsesLandInHeadOrDecimatedTail)
{
    // An impulse at p: the head keeps samples 0-1023 as they are; the tail holds what the
    // head's fade leaves of it, and output 1024 + m is the low-passed tail at time 64 + 8 m.
    const auto& h = MaxgrainEncoder::decimationFilter();
    const auto& fade = kx::IRProcessor::fadeTable();
    MaxgrainEncoder encoder;
    for (int p : { 0, 500, 1000, 2000, 2001, 8184, 9000, 16383 })
    {
        std::vector<double> x (MaxgrainEncoder::irLength, 0.0);
        x[(size_t) p] = 1.0;
        ASSERT_TRUE (encoder.encode (x.data()));

        // An impulse before 960 lies wholly in the head and one at 1024 or later wholly in the
        // tail. In between, the tail gets what the fade leaves: for example, p = 1000 contributes
        // 1 - fade[40].
        const double tailPart = p < 960 ? 0.0 : p < 1024 ? 1.0 - fade[(size_t) (p - 960)] : 1.0;
        for (int n = 0; n < MaxgrainEncoder::irLength; ++n)
        {
            // Samples from 2040 up to irLength - 1 fall in neither branch and must come out as
            // exact zeros.
            double expected = 0.0;
            if (n < 1024)
                expected = n == p ? 1.0 : 0.0;
            else if (n < 2040)
            {
                // Output 1024 + m is centred on input 64 + 8 m, so the filter tap that meets the
                // impulse is 512 + 64 + 8 m - p. For example, p = 2000 and n = 1266 (m = 242) give
                // tap 512, the centre coefficient.
                const int tap = 512 + 64 + 8 * (n - 1024) - p;
                if (tap >= 0 && tap <= 1024)
                    expected = tailPart * h[(size_t) tap];
            }
            ASSERT_NEAR (x[(size_t) n], expected, 1e-15) << "impulse at " << p << ", sample " << n;
        }
    }
    // A null buffer is refused rather than encoded.
    EXPECT_FALSE (encoder.encode (nullptr));
}
