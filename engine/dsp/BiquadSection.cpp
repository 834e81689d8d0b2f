#include "engine/dsp/BiquadSection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx
{
// Butterworth decompositions of orders 1 to 6: a first-order section for odd orders, then
// second-order sections with the matching Q.
const int highPassSlopeTypes[numSlopes][sectionsPerSlope] = {
    { 4, 0, 0 }, { 2, 0, 0 }, { 4, 2, 0 }, { 2, 2, 0 }, { 4, 2, 2 }, { 2, 2, 2 },
};
const int lowPassSlopeTypes[numSlopes][sectionsPerSlope] = {
    { 3, 0, 0 }, { 1, 0, 0 }, { 3, 1, 0 }, { 1, 1, 0 }, { 3, 1, 1 }, { 1, 1, 1 },
};
const double slopeQs[numSlopes][sectionsPerSlope] = {
    { 1.0, 1.0, 1.0 },
    { 0.707107, 1.0, 1.0 },
    { 1.0, 1.0, 1.0 },
    { 0.5411841, 1.306506, 1.0 },
    { 1.0, 1.61803, 0.61803 },
    { 1.93199, 0.707107, 0.5176 },
};

namespace
{
    double angularFrequency (double frequency)
    {
        return 2.0 * std::numbers::pi * frequency / biquadSampleRate;
    }

    double safeQ (double Q) { return Q == 0.0 ? 0.001 : Q; }

    void slopeRow (const int (&types)[numSlopes][sectionsPerSlope], int slope,
                   double& Q1, int& type1, double& Q2, int& type2)
    {
        getSlopeSection (types, slope, 0, Q1, type1);
        getSlopeSection (types, slope, 1, Q2, type2);
    }
} // namespace

void setBiquadIdentity (BiquadCoefficients& record)
{
    record = BiquadCoefficients {};
}

void designLowPassCoeffs (BiquadCoefficients& record, double Q, double frequency)
{
    const double w = angularFrequency (frequency);
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * safeQ (Q));
    record = { (1.0 - cosW) / 2.0, 1.0 - cosW, (1.0 - cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha };
}

void designHighPassCoeffs (BiquadCoefficients& record, double Q, double frequency)
{
    const double w = angularFrequency (frequency);
    const double cosW = std::cos (w);
    // The high-pass uses w itself where the low-pass uses sin w; at the low corner
    // frequencies of a cabinet high-pass the two differ by far less than a hundredth of a dB.
    const double alpha = w / (2.0 * safeQ (Q));
    record = { (1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha };
}

void designFirstOrderLowPassCoeffs (BiquadCoefficients& record, double frequency)
{
    const double K = std::tan (angularFrequency (frequency) / 2.0);
    record = { K, K, 0.0, K + 1.0, K - 1.0, 0.0 };
}

void designFirstOrderHighPassCoeffs (BiquadCoefficients& record, double frequency)
{
    const double K = std::tan (angularFrequency (frequency) / 2.0);
    record = { 1.0, -1.0, 0.0, K + 1.0, K - 1.0, 0.0 };
}

void designBiquadVariant (const BiquadSection& section, BiquadCoefficients& record)
{
    switch (section.type)
    {
        case BiquadSection::lowPass:            designLowPassCoeffs (record, section.Q, section.frequency); break;
        case BiquadSection::highPass:           designHighPassCoeffs (record, section.Q, section.frequency); break;
        case BiquadSection::firstOrderLowPass:  designFirstOrderLowPassCoeffs (record, section.frequency); break;
        case BiquadSection::firstOrderHighPass: designFirstOrderHighPassCoeffs (record, section.frequency); break;
        default:                                setBiquadIdentity (record); break;
    }
}

void normaliseBiquad (BiquadSection& section, const BiquadCoefficients& record)
{
    section.b0 = record.b0 / record.a0;
    section.b1 = record.b1 / record.a0;
    section.b2 = record.b2 / record.a0;
    section.a0 = record.a0;
    section.na1 = -record.a1 / record.a0;
    section.na2 = -record.a2 / record.a0;
}

void designBiquad (BiquadSection& section)
{
    BiquadCoefficients record;
    designBiquadVariant (section, record);
    normaliseBiquad (section, record);
}

namespace
{
    /** A section's coefficients and state held in locals while a block runs, so the sample
        loop keeps them in registers. */
    struct RunningSection
    {
        void load (const BiquadSection& s)
        {
            b0 = s.b0; b1 = s.b1; b2 = s.b2; na1 = s.na1; na2 = s.na2; s1 = s.s1; s2 = s.s2;
        }

        double process (double x)
        {
            const double y = b0 * x + s1;
            s1 = b1 * x + na1 * y + s2;
            s2 = b2 * x + na2 * y;
            return y;
        }

        void storeState (BiquadSection& s) const
        {
            s.s1 = s1;
            s.s2 = s2;
        }

        double b0 = 1.0, b1 = 0.0, b2 = 0.0, na1 = 0.0, na2 = 0.0, s1 = 0.0, s2 = 0.0;
    };

    // Each section's recursion waits on its own previous output only, so the processor
    // overlaps the sections that share one sweep.
    template <int count>
    void sweep (BiquadSection* const* sections, double* ir)
    {
        RunningSection running[count];
        for (int s = 0; s < count; ++s)
            running[s].load (*sections[s]);
        for (int i = 0; i < biquadBlockSize; ++i)
        {
            double x = ir[i];
            for (auto& section : running)
                x = section.process (x);
            ir[i] = x;
        }
        for (int s = 0; s < count; ++s)
            running[s].storeState (*sections[s]);
    }
} // namespace

void runBiquad (BiquadSection& section, double* ir)
{
    BiquadSection* sections[] = { &section };
    runBiquadChain (sections, 1, ir);
}

void runBiquadChain (BiquadSection* const* sections, int count, double* ir)
{
    if (ir == nullptr || sections == nullptr)
        return;

    // Up to four sections per sweep keep their values in registers.
    for (; count > 0; sections += 4, count -= 4)
        switch (std::min (count, 4))
        {
            case 1:  sweep<1> (sections, ir); break;
            case 2:  sweep<2> (sections, ir); break;
            case 3:  sweep<3> (sections, ir); break;
            default: sweep<4> (sections, ir); break;
        }
}

void getSlopeSection (const int (&types)[numSlopes][sectionsPerSlope], int slope, int column, double& Q, int& type)
{
    // Beyond the table's ends an index means the gentlest or the steepest slope there is,
    // never no filter at all.
    slope = std::clamp (slope, 0, numSlopes - 1);
    column = std::clamp (column, 0, sectionsPerSlope - 1);
    Q = slopeQs[slope][column];
    type = types[slope][column];
}

void getLowPassSlope (int slope, double& Q1, int& type1, double& Q2, int& type2)
{
    slopeRow (lowPassSlopeTypes, slope, Q1, type1, Q2, type2);
}

void getHighPassSlope (int slope, double& Q1, int& type1, double& Q2, int& type2)
{
    slopeRow (highPassSlopeTypes, slope, Q1, type1, Q2, type2);
}
} // namespace kx
