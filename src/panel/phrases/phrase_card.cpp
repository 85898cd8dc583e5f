#include "panel/phrases/phrase_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/notices/popup_menu.h"
#include "phrases/phrase_text.h"

namespace quillet::panel {

namespace {

constexpr int TEXT_WRAP_WIDTH = 300;
constexpr QLatin1StringView SELECTED_OUTLINE { "#C7D7F8" };

QString frame_style(QLatin1StringView background, QLatin1StringView outline)
{
    return QStringLiteral("QFrame#phrase_card { background: %1; border: 1px solid %2; border-radius: 10px; }")
        .arg(background, outline);
}

}  // namespace

QString card_text(const Json& phrase, std::optional<int> number, const QString& group_label)
{
    QString text;
    if (number)
        text += QStringLiteral("⌘%1 ").arg(*number);
    if (phrases::has_images(phrase))
        text += QStringLiteral("[图] ");
    text += QString::fromStdString(phrases::phrase_preview_text(phrase));
    if (!group_label.isEmpty())
        text += QStringLiteral("  〔%1〕").arg(group_label);
    return text;
}

PhraseCard::PhraseCard(QWidget* parent, Json phrase, PhraseCardActions actions, std::optional<int> number,
    const QString& density, const QString& group_label, std::string group, int index)
    : QFrame(parent)
    , phrase_(std::move(phrase))
    , actions_(std::move(actions))
    , group_(std::move(group))
    , index_(index)
{
    setObjectName(QStringLiteral("phrase_card"));
    const int margin = density == QLatin1StringView("compact") ? 4 : 8;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, margin, 8, margin);
    row->setSpacing(6);

    label_ = make_label(QStringLiteral("phrase_card_text"), card_text(phrase_, number, group_label), TEXT_DARK,
        panel_font(12));
    label_->setWordWrap(true);
    label_->setMaximumWidth(TEXT_WRAP_WIDTH);
    // Presses on the text reach the card, which selects itself.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_, 1);

    menu_button_ = make_button(QStringLiteral("⋯"), QString(), system_font(16, true), QSize(34, 28));
    menu_button_->setObjectName(QStringLiteral("phrase_card_menu"));
    connect(menu_button_, &QPushButton::clicked, this, [this] { open_menu(); });
    row->addWidget(menu_button_, 0, Qt::AlignTop);
    set_selected(false);
}

QString PhraseCard::text() const
{
    return QString::fromStdString(phrases::phrase_preview_text(phrase_));
}

void PhraseCard::set_selected(bool selected)
{
    selected_ = selected;
    setStyleSheet(selected ? frame_style(ACCENT_SOFT, SELECTED_OUTLINE) : frame_style(SURFACE, BORDER_WEAK));
    label_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(selected ? PRIMARY : TEXT_DARK));
    menu_button_->setStyleSheet(selected ? outlined_button_style(PRIMARY, PRIMARY, CARD_BG)
                                         : outlined_button_style(BORDER, TEXT_SUB, PILL_HOVER));
}

void PhraseCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && actions_.on_select)
        actions_.on_select(this);
    QFrame::mousePressEvent(event);
}

void PhraseCard::open_menu()
{
    if (actions_.on_select)
        actions_.on_select(this);
    PopupMenu menu(window());
    menu.add_command(QStringLiteral("发送"), [send = actions_.on_send, phrase = phrase_] { send(phrase); });
    if (actions_.on_insert)
        menu.add_command(QStringLiteral("插入草稿"), [insert = actions_.on_insert, phrase = phrase_] { insert(phrase); });
    if (actions_.on_edit) {
        menu.add_separator();
        menu.add_command(QStringLiteral("编辑"), actions_.on_edit);
    }
    menu.show(menu_button_);
}

}  // namespace quillet::panel
