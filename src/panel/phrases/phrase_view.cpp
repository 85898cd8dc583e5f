#include "panel/phrases/phrase_view.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/text.h"
#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/phrases/phrase_card.h"
#include "panel/phrases/phrase_save.h"
#include "panel/shell/panel_app.h"
#include "panel/shell/selector.h"

namespace quillet::panel {

namespace {

constexpr int SIDE = 12;

QHBoxLayout* add_row(QVBoxLayout* column, int top, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(SIDE, top, SIDE, bottom);
    row->setSpacing(0);
    column->addLayout(row);
    return row;
}

}  // namespace

PhraseView::PhraseView(PanelApp& app, QWidget* parent)
    : QFrame(parent)
    , app_(app)
{
    setObjectName(QStringLiteral("phrase_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_group_row(column);
    build_search_row(column);
    build_card_list(column);

    auto* add_button = make_button(QStringLiteral("⊕ 添加话术"),
        outlined_button_style(BORDER_WEAK, QLatin1StringView("#555"), HOVER_BG), panel_font(11));
    add_button->setObjectName(QStringLiteral("add_phrase"));
    add_button->setFixedHeight(32);
    stretch_across(add_button);
    connect(add_button, &QPushButton::clicked, this, [this] { add_phrase(); });
    add_row(column, 0, 6)->addWidget(add_button);

    auto* rule = make_fill(QStringLiteral("phrase_rule"), BORDER);
    rule->setFixedHeight(1);
    add_row(column, 2, 8)->addWidget(rule);
    build_custom_area(column);
}

void PhraseView::build_group_row(QVBoxLayout* column)
{
    QHBoxLayout* row = add_row(column, 10, 4);
    row->addWidget(make_label(QStringLiteral("group_label"), QStringLiteral("话术库"), TEXT_SUB, panel_font(11)));
    row->addSpacing(8);
    group_selector_ = make_selector(QStringLiteral("group_selector"));
    group_selector_->setMinimumWidth(150);
    refill_groups(app_.current_group());
    connect(group_selector_, &QComboBox::textActivated, this, [this] { on_group_change(); });
    row->addWidget(group_selector_, 1);
    row->addSpacing(4);

    auto* add_group_button = make_button(
        QStringLiteral("＋"), outlined_button_style(BORDER, PRIMARY, CARD_BG), system_font(13), QSize(34, 30));
    add_group_button->setObjectName(QStringLiteral("add_group"));
    connect(add_group_button, &QPushButton::clicked, this, [this] { add_group(); });
    row->addWidget(add_group_button);
    row->addSpacing(4);

    manage_button_ = make_button(
        QStringLiteral("⋯"), outlined_button_style(BORDER, TEXT_SUB, PILL_HOVER), system_font(16, true), QSize(34, 30));
    manage_button_->setObjectName(QStringLiteral("phrase_manage"));
    connect(manage_button_, &QPushButton::clicked, &app_, &PanelApp::show_phrase_manage_menu);
    row->addWidget(manage_button_);
}

void PhraseView::build_search_row(QVBoxLayout* column)
{
    QHBoxLayout* row = add_row(column, 0, 8);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("phrase_search"));
    search_->setPlaceholderText(QStringLiteral("搜索全部话术"));
    search_->setFont(panel_font(12));
    search_->setFixedHeight(30);
    search_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 0 8px;"
                                          " background: %2; color: %3; }")
                               .arg(BORDER, SURFACE, TEXT_MAIN));
    row->addWidget(search_, 1);
    row->addSpacing(6);
    auto* clear = make_button(QStringLiteral("×"),
        outlined_button_style(BORDER_WEAK, QLatin1StringView("#666"), HOVER_BG), system_font(14), QSize(34, 30));
    clear->setObjectName(QStringLiteral("search_clear"));
    connect(clear, &QPushButton::clicked, this, [this] { clear_search(); });
    row->addWidget(clear);

    search_timer_ = new QTimer(this);
    search_timer_->setSingleShot(true);
    search_timer_->setInterval(SEARCH_DEBOUNCE_MS);
    connect(search_timer_, &QTimer::timeout, this, [this] { refresh_cards(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { on_search_change(); });

    batch_timer_ = new QTimer(this);
    batch_timer_->setSingleShot(true);
    batch_timer_->setInterval(0);
    connect(batch_timer_, &QTimer::timeout, this, [this] { build_card_batch(); });
}

void PhraseView::build_card_list(QVBoxLayout* column)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("card_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }"
                                         " QScrollBar:vertical { background: transparent; width: 8px; }"
                                         " QScrollBar::handle:vertical { background: %2; border-radius: 4px; }"
                                         " QScrollBar::handle:vertical:hover { background: %3; }")
                              .arg(PANEL_BG, PRIMARY, PRIMARY_H));
    cards_ = new QWidget;
    cards_->setObjectName(QStringLiteral("card_column"));
    cards_->setStyleSheet(QStringLiteral("QWidget#card_column { background: %1; }").arg(PANEL_BG));
    cards_column_ = new QVBoxLayout(cards_);
    cards_column_->setContentsMargins(0, 0, 0, 0);
    cards_column_->setSpacing(0);
    scroll->setWidget(cards_);
    QHBoxLayout* row = add_row(column, 0, 4);
    row->addWidget(scroll);
    column->setStretch(column->count() - 1, 1);
}

void PhraseView::build_custom_area(QVBoxLayout* column)
{
    auto* area = new QVBoxLayout;
    area->setContentsMargins(SIDE, 0, SIDE, 10);
    area->setSpacing(6);
    custom_input_ = new QPlainTextEdit;
    custom_input_->setObjectName(QStringLiteral("custom_input"));
    custom_input_->setFont(panel_font(12));
    custom_input_->setFixedHeight(60);
    custom_input_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 10px;"
                                                " background: %2; color: %3; }")
                                     .arg(BORDER, SURFACE, TEXT_MAIN));
    area->addWidget(custom_input_);
    auto* send = make_button(QStringLiteral("发送自定义消息"), primary_button_style(10), panel_font(12, true));
    send->setObjectName(QStringLiteral("send_custom"));
    send->setFixedHeight(36);
    stretch_across(send);
    connect(send, &QPushButton::clicked, this, [this] { send_custom(); });
    area->addWidget(send);
    column->addLayout(area);
}

void PhraseView::refresh_cards()
{
    search_timer_->stop();
    batch_timer_->stop();
    selected_card_ = nullptr;
    // Cards go at once so that a rebuild never shows two lists; the updates wait for the end.
    cards_->setUpdatesEnabled(false);
    while (QLayoutItem* item = cards_column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::string query = search_->text().toStdString();
    pending_ = { filter_phrases(app_.phrases(), selected_group(), query), 0, selected_group(),
        !text::trim(query).empty() };
    visible_phrases_.clear();
    visible_phrases_.reserve(pending_.rows.size());
    for (const ResultRow& row : pending_.rows)
        visible_phrases_.push_back(row.phrase);

    if (pending_.rows.empty()) {
        show_empty_label(
            pending_.spans_groups ? QStringLiteral("没有匹配的话术") : QStringLiteral("当前分组暂无话术"));
    } else {
        cards_column_->setSpacing(app_.density() == QLatin1StringView("compact") ? 2 : 5);
        cards_column_->addStretch(1);
        build_card_batch();
    }
    cards_->setUpdatesEnabled(true);
}

void PhraseView::build_card_batch()
{
    const PhraseCardActions actions {
        [this](const Json& phrase) { do_send(phrase); },
        [this](PhraseCard* card) { select_card(card); },
        {},
        [this](const Json& phrase) { app_.insert_phrase_to_draft(phrase); },
    };
    const std::size_t end = std::min(pending_.rows.size(), pending_.next + CARD_BATCH);
    for (; pending_.next < end; ++pending_.next) {
        ResultRow& row = pending_.rows[pending_.next];
        const int number = static_cast<int>(pending_.next) + 1;
        const bool labelled = pending_.spans_groups && row.group != pending_.group;
        PhraseCardActions card_actions = actions;
        card_actions.on_edit = [this, index = row.index, group = row.group] { edit_phrase(index, group); };
        auto* card = new PhraseCard(cards_, std::move(row.phrase), std::move(card_actions),
            number <= 9 ? std::optional<int>(number) : std::nullopt, app_.density(),
            labelled ? QString::fromStdString(row.group) : QString(), row.group, row.index);
        // Before the closing stretch.
        cards_column_->insertWidget(cards_column_->count() - 1, card);
    }
    if (pending_.next < pending_.rows.size())
        batch_timer_->start();
    else
        pending_ = {};
}

void PhraseView::show_empty_label(const QString& text)
{
    QLabel* label = make_label(QStringLiteral("cards_empty"), text, QLatin1StringView("#8c8c8c"), panel_font(12));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 24, 0, 24);
    cards_column_->addWidget(label);
    cards_column_->addStretch(1);
}

void PhraseView::select_card(PhraseCard* card)
{
    if (selected_card_ && selected_card_ != card)
        selected_card_->set_selected(false);
    selected_card_ = card;
    card->set_selected(true);
}

std::optional<SelectedPhrase> PhraseView::selected_phrase() const
{
    if (!selected_card_)
        return std::nullopt;
    return SelectedPhrase { selected_card_->group(), selected_card_->index(), selected_card_->phrase() };
}

QWidget* PhraseView::manage_button() const
{
    return manage_button_;
}

void PhraseView::on_group_change()
{
    app_.set_current_group(selected_group());
    refresh_cards();
}

void PhraseView::on_search_change()
{
    search_timer_->start();
}

void PhraseView::clear_search()
{
    search_->clear();
    // An empty field emits no change, but Escape still schedules the rebuild.
    search_timer_->start();
    search_->setFocus();
}

void PhraseView::focus_search()
{
    search_->setFocus();
    search_->selectAll();
}

void PhraseView::refill_groups(const std::string& current)
{
    const QSignalBlocker quiet(group_selector_);
    group_selector_->clear();
    for (const auto& group : app_.phrases().items())
        group_selector_->addItem(QString::fromStdString(group.key()));
    group_selector_->setCurrentText(QString::fromStdString(current));
}

std::string PhraseView::selected_group() const
{
    return group_selector_->currentText().toStdString();
}

bool PhraseView::save()
{
    return save_phrases_safe(app_.notices(), app_.phrases());
}

}  // namespace quillet::panel
