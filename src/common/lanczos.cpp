#include "common/lanczos.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quillet::imaging {

namespace {

constexpr double LOBES = 3.0;

double sinc(double x)
{
    // The limit at zero, where the division below would give NaN.
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x)
{
    return (x > -LOBES && x < LOBES) ? sinc(x) * sinc(x / LOBES) : 0.0;
}

// The taps of one output coordinate: the first input index and normalised weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> compute_taps(int in_size, int out_size)
{
    const double scale = static_cast<double>(in_size) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = LOBES * filter_scale;
    std::vector<Taps> taps(static_cast<std::size_t>(out_size));
    for (int i = 0; i < out_size; ++i) {
        const double center = (i + 0.5) * scale;
        const int lo = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
        const int hi = std::min(static_cast<int>(std::floor(center + support + 0.5)), in_size);
        Taps& t = taps[static_cast<std::size_t>(i)];
        t.first = lo;
        double total = 0.0;
        for (int j = lo; j < hi; ++j) {
            const double w = lanczos((j - center + 0.5) / filter_scale);
            t.weights.push_back(static_cast<float>(w));
            total += w;
        }
        if (total != 0.0) {
            for (float& w : t.weights)
                w = static_cast<float>(w / total);
        }
    }
    return taps;
}

// The filter has negative lobes, so sums near sharp edges can fall below 0 or rise above 255.
std::uint8_t to_byte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

QImage resize_lanczos(const QImage& source, QSize target)
{
    if (source.isNull() || target.isEmpty())
        return {};
    const QImage src = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int in_w = src.width();
    const int in_h = src.height();
    const int out_w = target.width();
    const int out_h = target.height();

    // Horizontal pass into a float buffer of out_w x in_h, four channels.
    const std::vector<Taps> htaps = compute_taps(in_w, out_w);
    std::vector<float> mid(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(in_h) * 4);
    for (int y = 0; y < in_h; ++y) {
        const uchar* row = src.constScanLine(y);
        float* out = mid.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out_w) * 4;
        for (int x = 0; x < out_w; ++x) {
            const Taps& t = htaps[static_cast<std::size_t>(x)];
            float acc[4] = { 0, 0, 0, 0 };
            const uchar* px = row + static_cast<std::size_t>(t.first) * 4;
            for (float w : t.weights) {
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * static_cast<float>(px[c]);
                px += 4;
            }
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = acc[c];
        }
    }

    // Vertical pass into the premultiplied result.
    const std::vector<Taps> vtaps = compute_taps(in_h, out_h);
    QImage result(out_w, out_h, QImage::Format_RGBA8888_Premultiplied);
    const std::size_t stride = static_cast<std::size_t>(out_w) * 4;
    for (int y = 0; y < out_h; ++y) {
        const Taps& t = vtaps[static_cast<std::size_t>(y)];
        uchar* dst = result.scanLine(y);
        for (std::size_t i = 0; i < stride; i += 4) {
            float acc[4] = { 0, 0, 0, 0 };
            const float* col = mid.data() + static_cast<std::size_t>(t.first) * stride + i;
            for (float w : t.weights) {
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * col[c];
                col += stride;
            }
            const std::uint8_t alpha = to_byte(acc[3]);
            for (int c = 0; c < 3; ++c)
                dst[i + static_cast<std::size_t>(c)] = std::min(to_byte(acc[c]), alpha);
            dst[i + 3] = alpha;
        }
    }
    return result.convertToFormat(QImage::Format_RGBA8888);
}

QSize fit_within(QSize size, QSize box)
{
    int x = box.width();
    int y = box.height();
    if (size.isEmpty() || box.isEmpty() || (x >= size.width() && y >= size.height()))
        return size;
    const double aspect = static_cast<double>(size.width()) / size.height();
    // Of floor and ceil, the candidate whose aspect error is smallest (floor on a tie), at least 1.
    const auto closest = [](double value, auto error) {
        const int lo = static_cast<int>(std::floor(value));
        const int hi = static_cast<int>(std::ceil(value));
        return std::max(error(hi) < error(lo) ? hi : lo, 1);
    };
    if (static_cast<double>(x) / y >= aspect) {
        x = closest(y * aspect, [&](int n) { return std::abs(aspect - static_cast<double>(n) / y); });
    } else {
        y = closest(
            x / aspect, [&](int n) { return n == 0 ? 0.0 : std::abs(aspect - static_cast<double>(x) / n); });
    }
    return { x, y };
}

QImage shrink_to_fit(const QImage& source, QSize box)
{
    const QSize size = fit_within(source.size(), box);
    // Converts here too, so callers get the same pixel format with or without a resize.
    if (size == source.size())
        return source.convertToFormat(QImage::Format_RGBA8888);
    return resize_lanczos(source, size);
}

}  // namespace quillet::imaging
