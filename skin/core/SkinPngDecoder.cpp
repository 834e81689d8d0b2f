/*
 * Decodes PNG bytes with libpng's simplified API into a JUCE image. Oversized headers are rejected
 * before any pixel buffer is allocated, and the RGBA rows are converted by hand.
 */
#include "skin/core/SkinPngDecoder.h"

#include <png.h>

#include <vector>

namespace kx
{
namespace
{
// Far beyond any skin picture; keeps a damaged header from asking for gigabytes.
constexpr juce::uint64 maxPixels = 32 * 1024 * 1024;

struct ImageReader
{
    // The simplified API needs the version field set before begin_read; the destructor frees
    // libpng's state on every return path.
    ImageReader() { image.version = PNG_IMAGE_VERSION; }
    ~ImageReader() { png_image_free (&image); }
    png_image image {};
};
} // namespace

juce::Image decodePng (const void* data, size_t size)
{
    ImageReader reader;
    auto& png = reader.image;

    if (png_image_begin_read_from_memory (&png, data, size) == 0)
        return {};

    const auto width = (int) png.width, height = (int) png.height;
    if (width <= 0 || height <= 0 || (juce::uint64) png.width * png.height > maxPixels)
        return {};

    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // hasAlpha must be read before this line overwrites the format. PNG_IMAGE_SIZE depends on the
    // format, so choosing RGBA here fixes four bytes per pixel.
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels (PNG_IMAGE_SIZE (png));

    // A row stride of 0 means tightly packed rows, which the width * 4 offset below relies on.
    if (png_image_finish_read (&png, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};

    juce::Image result (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* source = pixels.data() + (size_t) y * (size_t) width * 4;
        auto* dest = target.getLinePointer (y);

        for (int x = 0; x < width; ++x, source += 4, dest += target.pixelStride)
        {
            if (hasAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (dest);
                pixel->setARGB (source[3], source[0], source[1], source[2]);
                // JUCE ARGB images hold premultiplied colour.
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0, source[0], source[1], source[2]);
            }
        }
    }

    return result;
}
} // namespace kx
