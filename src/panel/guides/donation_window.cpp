#include "panel/guides/donation_window.h"

#include <algorithm>

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/guides/donation_policy.h"
#include "panel/look/fonts.h"
#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr int TITLE_INSET = 14;
constexpr int WRAP = 300;
// 360 less 24 on each side gives 312. The 24 must match the side margins in make_buttons, or the
// buttons no longer fit their column.
constexpr int BUTTON_WIDTH = DONATION_WINDOW_SIZE.width() - 2 * 24;

QLabel* centred_text(const QString& name, const QString& text, QLatin1StringView colour, const QFont& font)
{
    QLabel* label = make_label(name, text, colour, font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    // A wrapped label's height depends on its width, so fixing the width settles the line breaks.
    // The 300 fits inside the 360 window even with the widest side inset used here, 360 - 2 * 28 =
    // 304.
    label->setFixedWidth(WRAP);
    return label;
}

// Adds `widget` centred in the column's width less `side` on each side.
void add_centred(QVBoxLayout* column, QWidget* widget, int side, int top, int bottom)
{
    add_inset(column, widget, side, top, side, bottom);
    // The alignment belongs to the nested layout that add_inset has just appended, not to the
    // column. The lookup takes the column's last item, so nothing may be added between these two
    // lines.
    column->itemAt(column->count() - 1)->layout()->setAlignment(widget, Qt::AlignHCenter);
}

// The white rounded card holding the QR code, or the notice that it could not be loaded.
QFrame* make_qr_card(const QImage& qr_code)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("donation_card"));
    // The rule names the card's object because QLabel is itself a QFrame: a bare QFrame selector
    // would draw the border and rounding around the labels inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#donation_card { background: %1; border: 1px solid %2;"
                                       " border-radius: 14px; }")
                            .arg(SURFACE, BORDER));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(0);
    // The tall margins keep the card from collapsing around one line of text. The registering
    // buttons are still built, so a contribution can be recorded without the code.
    if (qr_code.isNull()) {
        layout->setContentsMargins(14, 80, 14, 80);
        layout->addWidget(make_label(QStringLiteral("donation_qr_error"), QStringLiteral("收款码加载失败"),
                              DOT_ERR, panel_font(12)),
            0, Qt::AlignHCenter);
        return card;
    }
    layout->setContentsMargins(14, 14, 14, 14);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("donation_qr"));
    image->setPixmap(QPixmap::fromImage(qr_code));
    image->setFixedSize(DONATION_QR_SIZE);
    image->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(image, 0, Qt::AlignHCenter);
    return card;
}

}  // namespace

DonationWindow::DonationWindow(QWidget* parent, const QString& status_text, const QImage& qr_code)
    : DialogFrame(parent, QStringLiteral("支持作者"), DONATION_WINDOW_SIZE)
{
    setObjectName(QStringLiteral("donation_window"));
    // This window's title sits a little further in than the small dialogs'.
    findChild<QFrame*>(QStringLiteral("dialog_header"))->layout()->setContentsMargins(TITLE_INSET, 0, 0, 0);
    QPushButton* close = make_button(
        QStringLiteral("✕"), flat_button_style(TEXT_SUB, PILL_HOVER), system_font(14), QSize(32, 32));
    close->setObjectName(QStringLiteral("dialog_close"));
    set_spoken(close, QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    add_to_header(close, 8);

    QFrame* content = make_fill(QStringLiteral("donation_body"), APP_BG);
    body()->addWidget(content, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    add_centred(column,
        centred_text(QStringLiteral("donation_intro"),
            QStringLiteral("如果Quillet帮你省下了时间，欢迎随手支持一下。"), TEXT_SUB, panel_font(12)),
        28, 18, 10);
    add_centred(column,
        centred_text(QStringLiteral("donation_status"), status_text, TEXT_WEAK, panel_font(11)), 28, 0, 10);
    add_inset(column, make_qr_card(qr_code), 24, 0, 24, 14);
    add_centred(column,
        centred_text(QStringLiteral("donation_hint"),
            QStringLiteral("微信扫一扫 · 个人收款码不会自动回传金额，扫码后请在下方登记档位。"), TEXT_WEAK,
            panel_font(11)),
        24, 0, 10);
    column->addLayout(make_buttons());
    column->addStretch(1);

    // The layout is measured for the design's font metrics; where the platform draws larger
    // text the window grows rather than cut into the QR code.
    const int needed = layout()->totalHeightForWidth(DONATION_WINDOW_SIZE.width());
    setFixedSize(DONATION_WINDOW_SIZE.width(), std::max(DONATION_WINDOW_SIZE.height(), needed));
}

QVBoxLayout* DonationWindow::make_buttons()
{
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 16);
    buttons->setSpacing(8);
    // One row describes one registering button, and `tier` is the value support_chosen will carry.
    // It must be a monthly tier, since registration throws for others.
    const struct {
        const char* name;
        QString label;
        ButtonStyle style;
        QFont font;
        int height;
        std::string_view tier;
    } choices[] = {
        { "donation_under_10", QStringLiteral("我已支持（10元以下）"),
            outlined_button_style(BORDER_WEAK, TEXT_MAIN, HOVER_BG), panel_font(12), 32,
            DONATION_TIER_UNDER_10 },
        { "donation_at_least_10", QStringLiteral("我已支持（10元及以上）"), primary_button_style(),
            panel_font(12, true), 34, DONATION_TIER_AT_LEAST_10 },
    };
    for (const auto& choice : choices) {
        QPushButton* button
            = make_button(choice.label, choice.style, choice.font, QSize(BUTTON_WIDTH, choice.height));
        button->setObjectName(QString::fromLatin1(choice.name));
        // A string_view promises no terminating zero, so the length is passed along. The lambda
        // below captures this QString by value because `choices` is gone by the time a button is
        // clicked.
        const QString tier
            = QString::fromLatin1(choice.tier.data(), static_cast<qsizetype>(choice.tier.size()));
        connect(button, &QPushButton::clicked, this, [this, tier] { Q_EMIT support_chosen(tier); });
        buttons->addWidget(button);
    }
    QPushButton* done = make_button(QStringLiteral("完成"),
        outlined_button_style(BORDER_WEAK, TEXT_SUB, HOVER_BG), panel_font(12), QSize(BUTTON_WIDTH, 34));
    done->setObjectName(QStringLiteral("donation_done"));
    // Ends the dialog the same way as the header's close button and registers nothing.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(done);
    return buttons;
}

}  // namespace quillet::panel
