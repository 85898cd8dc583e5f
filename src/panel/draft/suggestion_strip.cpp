#include "panel/draft/suggestion_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/text.h"
#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "phrases/phrase_suggest.h"
#include "phrases/phrase_text.h"

namespace quillet::panel {

namespace {

QString row_text(const Json& phrase)
{
    const std::string preview = phrases::phrase_preview_text(phrase);
    if (text::length(preview) <= static_cast<std::size_t>(SUGGESTION_PREVIEW_CHARS))
        return QString::fromStdString(preview);
    return QString::fromStdString(text::prefix(preview, SUGGESTION_PREVIEW_CHARS)) + QStringLiteral("…");
}

}  // namespace

SuggestionStrip::SuggestionStrip(const phrases::Library& library,
    std::function<int(const std::string&, const Json&)> uses, SuggestionActions actions, QWidget* parent)
    : QFrame(parent)
    , library_(library)
    , uses_(std::move(uses))
    , actions_(std::move(actions))
    , rows_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("suggestion_strip"));
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    rows_->addWidget(make_label(
        QStringLiteral("suggestion_title"), QStringLiteral("推荐话术"), TEXT_WEAK, panel_font(11)));
    hide();
}

void SuggestionStrip::clear()
{
    offered_.clear();
    // The title stays; the rows after it go, later: the click that led here may be one of theirs.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(1);
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* part = row->takeAt(0)) {
                if (QWidget* widget = part->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete part;
            }
        }
        delete item;
    }
    hide();
}

void SuggestionStrip::offer(const std::vector<ChatMessage>& messages)
{
    clear();
    for (const phrases::Suggestion& hit : phrases::suggest_phrases(library_, messages, uses_)) {
        const Json& phrase = library_.at(hit.group).at(static_cast<std::size_t>(hit.index));
        offered_.push_back(phrase);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        ButtonStyle text_style = flat_button_style(TEXT_MAIN, PILL_HOVER, 6);
        text_style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        text_style.inset = 6;
        PanelButton* send = make_button(row_text(phrase), text_style, panel_font(11), QSize(0, 24));
        send->setObjectName(QStringLiteral("suggestion_send"));
        stretch_across(send);
        send->setToolTip(QString::fromStdString(phrases::phrase_preview_text(phrase)));
        connect(send, &QPushButton::clicked, this,
            [this, group = hit.group, phrase] { actions_.send(group, phrase); });
        row->addWidget(send, 1);
        PanelButton* insert = make_button(QStringLiteral("插入"),
            outlined_button_style(BORDER, TEXT_SUB, ACCENT_SOFT, 6), panel_font(11), QSize(44, 24));
        insert->setObjectName(QStringLiteral("suggestion_insert"));
        connect(insert, &QPushButton::clicked, this, [this, phrase] { actions_.insert(phrase); });
        row->addWidget(insert);
        rows_->addLayout(row);
    }
    setVisible(!offered_.empty());
}

}  // namespace quillet::panel
