/*
 * Gives the client tests a temporary directory of their own, pictures made in memory, a scene with
 * no chat, and queries on the simulated desktop's journal. PrivateTemp points TMPDIR at its
 * directory while it lives, so that composed pictures land there and can be looked for afterwards.
 * The variable belongs to the whole process, so nested instances must end in reverse order.
 */
#include "wx_support.h"

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>

#include "client_scenes.h"

namespace quillet::im {

namespace {

constexpr const char* TMPDIR = "TMPDIR";

// The checksum that PNG prescribes, worked bit by bit: 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so it switches the xor on or off.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast a byte above 127 could be sign-extended and disturb the upper 24 bits.
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray encode_png(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

PrivateTemp::PrivateTemp()
    : previous_(qgetenv(TMPDIR))
    , had_previous_(qEnvironmentVariableIsSet(TMPDIR))
{
    qputenv(TMPDIR, dir_.path().toLocal8Bit());
}

PrivateTemp::~PrivateTemp()
{
    // An unset variable and an empty one both read as empty, hence the separate flag.
    if (had_previous_)
        qputenv(TMPDIR, previous_);
    else
        qunsetenv(TMPDIR);
}

std::filesystem::path PrivateTemp::root() const
{
    return dir_.path().toStdString();
}

std::vector<std::string> PrivateTemp::leftover_pictures() const
{
    std::vector<std::string> names;
    for (const QString& name :
        QDir(dir_.path()).entryList({ QStringLiteral("wechat_mixed_*.png") }, QDir::Files))
        names.push_back(name.toStdString());
    return names;
}

platform::SceneBuilder& add_wechat_work_without_chat(platform::SceneBuilder& scene)
{
    return scene.app("企业微信", "com.tencent.WeWorkMac", WEWORK_PID)
        .client("wechat_work")
        .window(5101, "企业微信", { 120, 80, 900, 700 });
}

QByteArray photo_png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    }
    return encode_png(image);
}

QByteArray enormous_png()
{
    QByteArray png = encode_png(QImage(1, 1, QImage::Format_RGB32));
    // Signature (8), IHDR length (4), "IHDR" (4), width and height (4 + 4), ..., CRC after 13 bytes.
    constexpr qsizetype TYPE_AT = 12;
    constexpr qsizetype DATA_AT = 16;
    constexpr qsizetype CRC_AT = DATA_AT + 13;
    qToBigEndian<quint32>(100000, png.data() + DATA_AT);
    qToBigEndian<quint32>(100000, png.data() + DATA_AT + 4);
    // Covers type and data, 17 bytes from offset 12, so it must follow both size writes. With a
    // stale checksum the file could be refused as corrupt and not for its size.
    qToBigEndian<quint32>(crc32(png.mid(TYPE_AT, 4 + 13)), png.data() + CRC_AT);
    return png;
}

std::vector<std::string> journal_kinds(const std::vector<platform::JournalEntry>& journal)
{
    std::vector<std::string> kinds;
    for (const platform::JournalEntry& entry : journal)
        kinds.push_back(entry.kind);
    return kinds;
}

std::size_t count_kind(const std::vector<platform::JournalEntry>& journal, const std::string& kind)
{
    return static_cast<std::size_t>(std::count_if(journal.begin(), journal.end(),
        [&kind](const platform::JournalEntry& entry) { return entry.kind == kind; }));
}

}  // namespace quillet::im
