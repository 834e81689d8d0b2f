#pragma once

#include <complex>
#include <memory>

namespace BVS::dsp
{
/** The double-precision discrete Fourier transform of the IR engine, of size 2^order.

    Forward: X[k] = sum over n of x[n] e^(-2 pi i k n / N). Inverse: the same with the opposite
    sign, scaled by 1/N so that inverse (forward (x)) = x. The transform is carried out by the
    first engine of the process-wide registry (highest priority first) that accepts the order;
    without one every operation does nothing. */
class FFT
{
public:
    using Complex = std::complex<double>;

    /** One transform of a fixed size, made by an engine. */
    class Instance
    {
    public:
        virtual ~Instance() = default;
        virtual void perform (const Complex* input, Complex* output, bool inverse) noexcept = 0;
        virtual void performRealOnlyForwardTransform (double* data, bool onlyNonNegativeFrequencies) noexcept = 0;
        virtual void performRealOnlyInverseTransform (double* data) noexcept = 0;
    };

    /** A registered way of making instances. */
    class Engine
    {
    public:
        explicit Engine (int priorityToUse) : priority (priorityToUse) {}
        virtual ~Engine() = default;
        /** A new instance for 2^order points, or nothing when the engine cannot make one. */
        virtual std::unique_ptr<Instance> create (int order) const = 0;

        const int priority;
    };

    template <typename InstanceType>
    class EngineImpl : public Engine
    {
    public:
        explicit EngineImpl (int priorityToUse) : Engine (priorityToUse) {}
        std::unique_ptr<Instance> create (int order) const override { return InstanceType::create (order); }
    };

    explicit FFT (int order);
    ~FFT();

    FFT (const FFT&) = delete;
    FFT& operator= (const FFT&) = delete;

    /** size complex values in, size complex values out; input and output must not overlap. */
    void perform (const Complex* input, Complex* output, bool inverse) const noexcept;

    /** data holds size real values and has room for 2 x size doubles; on return it holds the
        full complex spectrum, interleaved real and imaginary, or with onlyNonNegativeFrequencies
        just values 0 to size/2 (the rest follow by symmetry and are left undefined). */
    void performRealOnlyForwardTransform (double* data, bool onlyNonNegativeFrequencies = false) const noexcept;

    /** data holds a complex spectrum of which values 0 to size/2 are used (the rest is made
        Hermitian first); on return data[0 .. size-1] hold the real parts of the scaled inverse
        and data[size .. 2 size-1] the imaginary parts. */
    void performRealOnlyInverseTransform (double* data) const noexcept;

    int getSize() const noexcept { return size; }
    bool isValid() const noexcept { return instance != nullptr; }

private:
    std::unique_ptr<Instance> instance;
    int size;
};
} // namespace BVS::dsp
