/*
 * Builds the text of a phrase card, then measures and paints the card inside its list row.
 * sizeHint() decides how high a row is, and geometry() divides that row into frame, text and
 * button for painting and for hit tests. Both take their widths, margins and text heights from the
 * same helpers, so a change to one must be matched in the other. The density and the hovered
 * button are kept as state and read at the next measuring or painting.
 */
#include "panel/phrases/phrase_card.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "panel/look/fonts.h"
#include "panel/look/key_names.h"
#include "panel/look/palette.h"
#include "panel/phrases/phrase_list_model.h"
#include "phrases/phrase_text.h"

namespace quillet::panel {

namespace {

constexpr int TEXT_WRAP_WIDTH = 300;
constexpr int BORDER_WIDTH = 1;
constexpr int TEXT_LEFT = 10;
constexpr int TEXT_TO_BUTTON = 6;
constexpr int BUTTON_RIGHT = 8;
constexpr QSize BUTTON_SIZE { 34, 28 };
constexpr int CARD_RADIUS = 10;
constexpr int BUTTON_RADIUS = 8;
constexpr int TEXT_FLAGS = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr Shade SELECTED_OUTLINE { "#C7D7F8", "#34497A" };

// The width the text gets inside a card as wide as `row_width`.
int text_width(int row_width)
{
    // The fixed parts take 60 pixels: 2 for borders, 10 and 6 around the text, 34 for the button
    // and 8 to its right. A row of 260 leaves 200, a row of 500 is capped at 300, and a row under
    // 61 still gets 1, so the width never reaches zero.
    const int free
        = row_width - 2 * BORDER_WIDTH - TEXT_LEFT - TEXT_TO_BUTTON - BUTTON_SIZE.width() - BUTTON_RIGHT;
    return std::clamp(free, 1, TEXT_WRAP_WIDTH);
}

void fill_rounded(
    QPainter* painter, const QRect& rect, int radius, QLatin1StringView fill, QLatin1StringView outline)
{
    painter->setPen(QPen(QColor(outline), BORDER_WIDTH));
    // An empty fill means outline only, leaving whatever lies beneath visible.
    painter->setBrush(fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(fill)));
    // The outline's pixels lie inside the rectangle, as a stylesheet border does.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace

QString card_text(const Json& phrase, std::optional<int> number, const QString& group_label)
{
    QString text;
    if (number)
        text += command_key_text(QString::number(*number)) + QLatin1Char(' ');
    if (phrases::has_images(phrase))
        text += QStringLiteral("[图] ");
    text += QString::fromStdString(phrases::phrase_preview_text(phrase));
    if (!group_label.isEmpty())
        text += QStringLiteral("  〔%1〕").arg(group_label);
    return text;
}

PhraseCardDelegate::PhraseCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , font_(panel_font(12))
    , button_font_(system_font(16, true))
{
}

void PhraseCardDelegate::set_density(const QString& density)
{
    // Only stores the choice; any other name gives the roomier spacing. Row heights follow when
    // the list next asks for size hints.
    compact_ = density == QLatin1StringView("compact");
}

int PhraseCardDelegate::margin() const
{
    return compact_ ? 4 : 8;
}

int PhraseCardDelegate::gap() const
{
    return compact_ ? 2 : 5;
}

// The gap is cut off the bottom of the row first, then border and margin give the inner area. The
// text may be taller than the button or the reverse; both start at the same top.
CardGeometry PhraseCardDelegate::geometry(const QRect& row, const QString& text) const
{
    const QRect frame = row.adjusted(0, 0, 0, -gap());
    const QRect inner
        = frame.adjusted(BORDER_WIDTH, BORDER_WIDTH + margin(), -BORDER_WIDTH, -BORDER_WIDTH - margin());
    const int width = text_width(row.width());
    const QRect text_rect(inner.left() + TEXT_LEFT, inner.top(), width, text_height(text, width));
    // QRect::right() is the last pixel inside, hence the + 1. For a row 360 wide starting at 0,
    // inner ends at 358 and the button covers 317 to 350, leaving 8 pixels free.
    const QRect button(
        QPoint(inner.right() - BUTTON_RIGHT - BUTTON_SIZE.width() + 1, inner.top()), BUTTON_SIZE);
    return { frame, text_rect, button };
}

void PhraseCardDelegate::set_hovered_button(const QModelIndex& index)
{
    hovered_button_ = index;
}

int PhraseCardDelegate::text_height(const QString& text, int width) const
{
    // Uses the font and flags that paint() draws with, so the measured lines break where the
    // painted ones do. The very tall rectangle keeps height from limiting the result.
    return QFontMetrics(font_).boundingRect(QRect(0, 0, width, 1 << 20), TEXT_FLAGS, text).height();
}

void PhraseCardDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = index.data(PhraseListModel::SelectedRole).toBool();
    const CardGeometry parts = geometry(option.rect, text);
    // The painter is shared with the other rows, so its pen, brush, font and hints are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    fill_rounded(painter, parts.frame, CARD_RADIUS, selected ? ACCENT_SOFT : SURFACE,
        selected ? SELECTED_OUTLINE : BORDER_WEAK);
    // The keyboard focus ring is 2 pixels wide and drawn inset by 1, so it stays inside the frame
    // and covers the thin outline.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(QColor(PRIMARY), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(
            QRectF(parts.frame).adjusted(1, 1, -1, -1), CARD_RADIUS - 1, CARD_RADIUS - 1);
    }

    painter->setFont(font_);
    painter->setPen(QColor(selected ? PRIMARY : TEXT_DARK));
    painter->drawText(parts.text, TEXT_FLAGS, text);

    const bool hovered = hovered_button_.isValid() && hovered_button_ == index;
    const QLatin1StringView hover_fill = selected ? CARD_BG : PILL_HOVER;
    fill_rounded(painter, parts.button, BUTTON_RADIUS, hovered ? hover_fill : QLatin1StringView(),
        selected ? PRIMARY : BORDER);
    painter->setFont(button_font_);
    painter->setPen(QColor(selected ? PRIMARY : TEXT_SUB));
    painter->drawText(parts.button, Qt::AlignCenter, QStringLiteral("⋯"));
    painter->restore();
}

QSize PhraseCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* list = qobject_cast<const QAbstractScrollArea*>(option.widget);
    // The viewport's width is what a row really gets; the option's rectangle serves only when no
    // scroll area is passed.
    const int width = list ? list->viewport()->width() : option.rect.width();
    const int text = text_height(index.data(Qt::DisplayRole).toString(), text_width(width));
    // A short text still leaves room for the button. One line in the normal density gives 28 + 2 *
    // (1 + 8) + 5 = 51, in the compact one 28 + 2 * (1 + 4) + 2 = 40.
    return { width, std::max(text, BUTTON_SIZE.height()) + 2 * (BORDER_WIDTH + margin()) + gap() };
}

}  // namespace quillet::panel
