#include "engine/dsp/FFT.h"

#include "engine/dsp/FFTFallback.h"

#include <algorithm>
#include <vector>

namespace BVS::dsp
{
namespace
{
    // The registry is made on first use with the portable engine in it, so a transform made
    // by another static initialiser still finds an engine.
    const std::vector<const FFT::Engine*>& engines()
    {
        static const FFT::EngineImpl<FFTFallback> fallback { -1 };
        static const auto list = []
        {
            std::vector<const FFT::Engine*> registered { &fallback };
            std::stable_sort (registered.begin(), registered.end(),
                              [] (auto* a, auto* b) { return a->priority > b->priority; });
            return registered;
        }();
        return list;
    }

    // Build the registry at start-up, not in the first transform's constructor.
    [[maybe_unused]] const auto& registryAtStartUp = engines();
} // namespace

FFT::FFT (int order)
    : size (order >= 0 && order < 31 ? 1 << order : 0)
{
    for (const auto* engine : engines())
        if ((instance = engine->create (order)) != nullptr)
            break;
}

FFT::~FFT() = default;

void FFT::perform (const Complex* input, Complex* output, bool inverse) const noexcept
{
    if (instance != nullptr)
        instance->perform (input, output, inverse);
}

void FFT::performRealOnlyForwardTransform (double* data, bool onlyNonNegativeFrequencies) const noexcept
{
    if (instance != nullptr)
        instance->performRealOnlyForwardTransform (data, onlyNonNegativeFrequencies);
}

void FFT::performRealOnlyInverseTransform (double* data) const noexcept
{
    if (instance != nullptr)
        instance->performRealOnlyInverseTransform (data);
}
} // namespace BVS::dsp
