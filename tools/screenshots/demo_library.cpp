/*
 * Draws a small picture, builds a phrase library that refers to it by path, and saves both into
 * one folder. The picture is written first, and a failure there stops the work before a phrase
 * file can point to a missing picture. Either failure comes back as false, with no exception of
 * the standard kind passed on.
 */
#include "demo_library.h"

#include <exception>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "common/block.h"
#include "phrases/phrase_store.h"

namespace quillet::screenshots {

namespace {

// A photo of a warranty card, drawn here rather than shipped: a small white card in the middle
// of a blue ground, where the editor's thumbnail crops a picture of this size.
bool write_warranty_card(const QString& file)
{
    // A new QImage holds uninitialised pixels; the gradient fill below covers the whole of it
    // before anything else is drawn.
    QImage image(240, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 240, 180);
    ground.setColorAt(0, QColor(0x2b, 0x5c, 0xe6));
    ground.setColorAt(1, QColor(0x7b, 0xa8, 0xe0));
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Centred: 86 + 68 + 86 is the width of 240, and 66 + 48 + 66 is the height of 180.
    painter.drawRoundedRect(QRectF(86, 66, 68, 48), 5, 5);
    painter.setBrush(QColor(0xfa, 0x8c, 0x16));
    painter.drawEllipse(QPointF(98, 78), 6, 6);
    painter.setBrush(QColor(0xc8, 0xcc, 0xd4));
    painter.drawRoundedRect(QRectF(108, 75, 38, 5), 2.5, 2.5);
    // Three text lines at y 90, 97 and 104, the last one shorter. It ends at 108, inside the
    // card's lower edge at 114.
    for (int line = 0; line < 3; ++line)
        painter.drawRoundedRect(QRectF(92, 90 + line * 7, line == 2 ? 34 : 56, 4), 2, 2);
    // The painter is still in scope, so it is ended by hand to finish the drawing before the image
    // is saved.
    painter.end();
    return image.save(file, "PNG");
}

phrases::Library demo_library(const std::string& picture)
{
    // An object from group name to an array of phrases.
    phrases::Library library = phrases::Library::object();
    library["问候语"] = { "您好，我是您的专属客服小林，请问有什么可以帮您？",
        "{{客户名}}您好，您的订单已收到，我们会尽快为您安排发货。", "早上好！有什么需要帮助的吗？" };
    library["售前咨询"] = { "这款降噪耳机支持蓝牙 5.3，续航约 30 小时，充电 10 分钟可听 2 小时。",
        "现在下单可享 12 期免息，另赠收纳包一个。", "今天 16:00 前付款的订单当天发货，江浙沪一般次日送达。" };
    // A phrase is either a plain string or, like the second one here, an array of blocks that
    // mixes text and a picture.
    library["售后服务"] = { "非常抱歉给您带来不便，请提供一下订单号，我马上为您查询。",
        Json::array({ make_text_block("耳机在保修期内可以免费换新，请按下图填好保修卡，随耳机一起寄回："),
            make_image_block(picture),
            make_text_block("寄回地址：上海市浦东新区张江路 88 号 售后中心（收）") }),
        "退款会在 1-3 个工作日内原路退回，请留意银行的到账通知。", "已为您登记换货，快递员会在明天上门取件。",
        "收到的商品有破损的话，麻烦拍一张外包装和商品的照片发给我。" };
    library["结束语"] = { "还有其他问题吗？如果没有的话，祝您生活愉快！",
        "问题已解决，如有其他需要随时联系我们。", "感谢咨询，再见！" };
    return library;
}

}  // namespace

bool write_demo_library(const QDir& home)
{
    // The same path is used to save the picture and to refer to it in the library, so the two must
    // not drift apart.
    const QString picture = home.filePath(QStringLiteral("保修卡.png"));
    if (!write_warranty_card(picture))
        return false;
    // Turns a failed save into the same false as a failed picture, so the caller has one result to
    // check.
    try {
        phrases::save_phrases(
            demo_library(picture.toStdString()), home.filePath(QStringLiteral("phrases.json")).toStdString());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace quillet::screenshots
