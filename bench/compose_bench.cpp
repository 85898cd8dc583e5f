// Composing three paragraphs and one 1600 x 1200 photo into a PNG, the encode included; and
// wrapping one paragraph of 2,000 characters, which re-measures the growing line per character.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "picture/blocks_image.h"
#include "picture/text_measure.h"

namespace {

// A photo-like picture: smooth gradients with fine noise, so that it neither compresses trivially
// nor resamples as a flat colour.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28);
            row[x] = qRgb(
                (x * 255 / w + noise) & 255, (y * 255 / h + noise) & 255, ((x + y) / 12 + noise) & 255);
        }
    }
    return image;
}

void BM_ComposeParagraphsAndPhoto(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string photo_path = (dir.path() + QStringLiteral("/photo.jpg")).toStdString();
    photo(1600, 1200).save(QString::fromStdString(photo_path), "JPEG", 90);
    const std::string out = (dir.path() + QStringLiteral("/out.png")).toStdString();
    const quillet::BlockList blocks {
        quillet::make_text_block(
            "您好，您的订单已经发货，预计三天内送达，请留意物流信息。如有任何问题，欢迎随时联系我们。"),
        quillet::make_text_block("Return policy: items can be returned within 7 days of delivery if unused."),
        quillet::make_text_block("附图为发货单照片，请核对收货地址与联系电话是否正确。"),
        quillet::make_image_block(photo_path),
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(picture::render_blocks_to_image(blocks, out));
}
BENCHMARK(BM_ComposeParagraphsAndPhoto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WrapParagraph(benchmark::State& state)
{
    // The composer's content width: the canvas less its margins of 28 on either side.
    constexpr int content_width = picture::DEFAULT_MAX_WIDTH - 2 * 28;
    const QFontMetricsF metrics(picture::load_ui_font(30));
    QString paragraph;
    while (paragraph.size() < 2000)
        paragraph += QStringLiteral(
            "您好，订单 No.20240521-8836 已发货，tracking code SF1234567890，预计三天内送达。");
    paragraph.truncate(2000);  // every character here is one UTF-16 unit
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList wrapped = picture::wrap_text_by_width(metrics, paragraph, content_width);
        lines = wrapped.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_WrapParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
