#pragma once

namespace kx
{
/** Second-order filter section in transposed direct form II, designed for the engine rate of
    48000 Hz. The default value is a pass-through section. */
struct BiquadSection
{
    enum Type
    {
        passThrough = 0,
        lowPass = 1,
        highPass = 2,
        firstOrderLowPass = 3,
        firstOrderHighPass = 4
    };

    int type = passThrough;
    double frequency = 0.0;  // corner frequency in Hz
    double Q = 1.0;          // second-order types only; 0 counts as 0.001
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;  // feed-forward coefficients divided by a0
    double a0 = 1.0;                      // the design's raw a0
    double na1 = 0.0, na2 = 0.0;          // -a1/a0 and -a2/a0
    double s1 = 0.0, s2 = 0.0;            // filter state
};

/** Unnormalised coefficients of one design, in the order b0, b1, b2, a0, a1, a2. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
};

constexpr double biquadSampleRate = 48000.0;
constexpr int biquadBlockSize = 16384;  // runBiquad works on whole IRs of this length
constexpr int numSlopes = 6;            // slope index 0..5: Butterworth orders 1..6
constexpr int sectionsPerSlope = 3;

/** Computes the section's coefficients from its type, frequency and Q; the state is kept. */
void designBiquad (BiquadSection& section);

/** Runs the section in place over the biquadBlockSize samples of an IR, carrying the state in
    the section from one call to the next. Nothing happens without an IR. */
void runBiquad (BiquadSection& section, double* ir);

/** runBiquad with each of count sections in order, in as few sweeps over the IR as it can
    (the same result). */
void runBiquadChain (BiquadSection* const* sections, int count, double* ir);

void setBiquadIdentity (BiquadCoefficients& record);
void designHighPassCoeffs (BiquadCoefficients& record, double Q, double frequency);
void designLowPassCoeffs (BiquadCoefficients& record, double Q, double frequency);
void designFirstOrderHighPassCoeffs (BiquadCoefficients& record, double frequency);
void designFirstOrderLowPassCoeffs (BiquadCoefficients& record, double frequency);

/** The unnormalised design for the section's type and frequency; identity for unknown types. */
void designBiquadVariant (const BiquadSection& section, BiquadCoefficients& record);

/** Stores a raw design in the section: b / a0, -a1 / a0, -a2 / a0, and a0 itself. */
void normaliseBiquad (BiquadSection& section, const BiquadCoefficients& record);

/** The first two sections of a slope row (slope 0..5). An index below the table reads as
    row 0 and one above it as row 5. */
void getLowPassSlope (int slope, double& Q1, int& type1, double& Q2, int& type2);
void getHighPassSlope (int slope, double& Q1, int& type1, double& Q2, int& type2);

/** Section types and Q values of the slope rows; type 0 marks a row without that section. */
extern const int highPassSlopeTypes[numSlopes][sectionsPerSlope];
extern const int lowPassSlopeTypes[numSlopes][sectionsPerSlope];
extern const double slopeQs[numSlopes][sectionsPerSlope];

/** Type and Q of section `column` (0..2) of a row of one of the type tables above, the slope
    index read as by getLowPassSlope. */
void getSlopeSection (const int (&types)[numSlopes][sectionsPerSlope], int slope, int column, double& Q, int& type);
} // namespace kx
