/*
 * Builds the phrase view's widgets and keeps its card list in step with the library, the chosen
 * group and the search text. Typing and clearing go through a single-shot timer, while a group
 * change calls refresh_cards directly; that method filters the library, may order the rows by use,
 * and resets the model that the card list, the menu and the selection read. The group box is what
 * selected_group reports, so code that changes the groups refills the box before it refreshes the
 * cards. The constructor leaves the cards unfilled, so they stay empty until the first
 * refresh_cards.
 */
#include "panel/phrases/phrase_view.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/text.h"
#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/notices/notices.h"
#include "panel/notices/popup_menu.h"
#include "panel/phrases/card_list.h"
#include "panel/phrases/phrase_card.h"
#include "panel/phrases/phrase_library.h"
#include "panel/phrases/phrase_list_model.h"
#include "panel/shell/selector.h"
#include "panel/shell/settings.h"
#include "phrases/phrase_stats.h"

namespace quillet::panel {

namespace {

constexpr int SIDE = 12;
constexpr Shade ADD_TEXT { "#555", "#B4B9C1" };
constexpr Shade CLEAR_TEXT { "#666", "#A8AEB7" };
constexpr Shade EMPTY_TEXT { "#8c8c8c", "#959BA5" };

// Adds a row with the shared side margins. The column's layout takes ownership of it, so callers
// only fill it.
QHBoxLayout* add_row(QVBoxLayout* column, int top, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(SIDE, top, SIDE, bottom);
    row->setSpacing(0);
    column->addLayout(row);
    return row;
}

}  // namespace

PhraseView::PhraseView(PhraseLibrary& library, const Settings& settings, SendPipeline& sends,
    Notices& notices, std::function<void(const Json&)> insert_into_draft, QWidget* parent)
    : QFrame(parent)
    , library_(library)
    , settings_(settings)
    , sends_(sends)
    , notices_(notices)
    , insert_into_draft_(std::move(insert_into_draft))
{
    setObjectName(QStringLiteral("phrase_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each build step appends to the column, so the order of these calls is the order on screen
    // from top to bottom.
    build_group_row(column);
    build_search_row(column);
    build_card_list(column);

    auto* add_button = make_button(
        QStringLiteral("⊕ 添加话术"), outlined_button_style(BORDER_WEAK, ADD_TEXT, HOVER_BG), panel_font(11));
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
    row->addWidget(
        make_label(QStringLiteral("group_label"), QStringLiteral("话术库"), TEXT_SUB, panel_font(11)));
    row->addSpacing(8);
    group_selector_ = make_selector(QStringLiteral("group_selector"));
    set_spoken(group_selector_, QStringLiteral("话术分组"));
    group_selector_->setMinimumWidth(150);
    // Shows the library's current group from the start. The signal connected below fires only for
    // a choice made by the user, so later refills from code do not run on_group_change.
    refill_groups(library_.current_group());
    connect(group_selector_, &QComboBox::textActivated, this, [this] { on_group_change(); });
    row->addWidget(group_selector_, 1);
    row->addSpacing(4);

    auto* add_group_button = make_button(QStringLiteral("＋"),
        outlined_button_style(BORDER, PRIMARY, CARD_BG), system_font(13), QSize(34, 30));
    add_group_button->setObjectName(QStringLiteral("add_group"));
    set_spoken(add_group_button, QStringLiteral("新建分组"));
    connect(add_group_button, &QPushButton::clicked, this, [this] { add_group(); });
    row->addWidget(add_group_button);
    row->addSpacing(4);

    manage_button_ = make_button(QStringLiteral("⋯"), outlined_button_style(BORDER, TEXT_SUB, PILL_HOVER),
        system_font(16, true), QSize(34, 30));
    manage_button_->setObjectName(QStringLiteral("phrase_manage"));
    set_spoken(manage_button_, QStringLiteral("话术管理"), QStringLiteral("分组与选中话术的操作"));
    row->addWidget(manage_button_);
}

void PhraseView::build_search_row(QVBoxLayout* column)
{
    QHBoxLayout* row = add_row(column, 0, 8);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("phrase_search"));
    search_->setPlaceholderText(QStringLiteral("搜索全部话术"));
    set_spoken(search_, QStringLiteral("搜索全部话术"));
    search_->setFont(panel_font(12));
    search_->setFixedHeight(30);
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 0 8px;"
                       " background: %2; color: %3; }")
            .arg(BORDER, SURFACE, TEXT_MAIN));
    row->addWidget(search_, 1);
    row->addSpacing(6);
    auto* clear = make_button(QStringLiteral("×"), outlined_button_style(BORDER_WEAK, CLEAR_TEXT, HOVER_BG),
        system_font(14), QSize(34, 30));
    clear->setObjectName(QStringLiteral("search_clear"));
    set_spoken(clear, QStringLiteral("清空搜索"));
    connect(clear, &QPushButton::clicked, this, [this] { clear_search(); });
    row->addWidget(clear);

    search_timer_ = new QTimer(this);
    // Single-shot, so one pause in typing gives one rebuild; each change of the text starts it
    // again.
    search_timer_->setSingleShot(true);
    search_timer_->setInterval(SEARCH_DEBOUNCE_MS);
    connect(search_timer_, &QTimer::timeout, this, [this] { refresh_cards(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { on_search_change(); });
}

void PhraseView::build_card_list(QVBoxLayout* column)
{
    // The model has to exist before the list that takes it by reference; as a child of this view
    // it is deleted with it.
    cards_ = new PhraseListModel(this);
    // Both callbacks receive a row number of the model's present rows, which may name another
    // phrase after the next reset.
    card_list_ = new CardList(*cards_,
        { [this](int row) { select_card(row); },
            [this](int row, QWidget* anchor) { open_card_menu(row, anchor); } });
    empty_label_ = make_label(QStringLiteral("cards_empty"), QString(), EMPTY_TEXT, panel_font(12));
    empty_label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_label_->setContentsMargins(0, 24, 0, 24);
    empty_label_->hide();
    // A failed send shows its bar above the cards while this view is the one on screen.
    notices_.place_inline_error_host(this, column, column->count());
    // The list and the empty label share one row, and refresh_cards shows just one of them at a
    // time.
    QHBoxLayout* row = add_row(column, 0, 4);
    row->addWidget(card_list_);
    row->addWidget(empty_label_);
    // The index is computed because the error host may have added an item before it. The row just
    // added takes the spare height, so this must run before anything else is appended.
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
    // Tab moves on to the next widget instead of typing a tab character, so the keyboard can leave
    // the field.
    custom_input_->setTabChangesFocus(true);
    set_spoken(custom_input_, QStringLiteral("自定义消息"), QStringLiteral("Ctrl+回车 发送"));
    custom_input_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 10px;"
                                                " background: %2; color: %3; }")
                                     .arg(BORDER, SURFACE, TEXT_MAIN));
    area->addWidget(custom_input_);
    auto* send
        = make_button(QStringLiteral("发送自定义消息"), primary_button_style(10), panel_font(12, true));
    send->setObjectName(QStringLiteral("send_custom"));
    send->setFixedHeight(36);
    stretch_across(send);
    connect(send, &QPushButton::clicked, this, [this] { send_custom(); });
    area->addWidget(send);
    column->addLayout(area);
}

void PhraseView::refresh_cards()
{
    // This rebuild reads the current search text, so one still waiting on the timer would only
    // repeat it.
    search_timer_->stop();
    const std::string query = search_->text().toStdString();
    // Trimmed as filter_phrases does it, so a query of spaces counts as no search here too and the
    // empty label's wording fits the rows.
    const bool spans_groups = !text::trim(query).empty();
    std::vector<ResultRow> rows = filter_phrases(library_.phrases(), selected_group(), query);
    // Ordering by use applies to a single group only; search results keep library order. A missing
    // setting yields null, which is not "usage".
    if (!spans_groups && stats_ != nullptr && settings_.values().value(PHRASE_ORDER_KEY, Json()) == "usage") {
        // The stable sort keeps library order among equals: phrases a, b, c, d used 0, 3, 0, 3
        // times become b, d, a, c. Each row carries its own index along, so b in row 0 still has
        // index 1.
        std::stable_sort(rows.begin(), rows.end(), [this](const ResultRow& a, const ResultRow& b) {
            return stats_->uses(a.group, a.phrase) > stats_->uses(b.group, b.phrase);
        });
    }
    cards_->reset(std::move(rows), selected_group(), spans_groups);
    card_list_->delegate().set_density(settings_.density());
    card_list_->scrollToTop();
    // Asked of the model, because rows has been moved into it by now.
    const bool empty = cards_->size() == 0;
    empty_label_->setText(
        spans_groups ? QStringLiteral("没有匹配的话术") : QStringLiteral("当前分组暂无话术"));
    empty_label_->setVisible(empty);
    card_list_->setVisible(!empty);
}

void PhraseView::open_card_menu(int row, QWidget* anchor)
{
    const ResultRow& card = cards_->row(row);
    PopupMenu menu(window());
    // The commands capture copies, not the card reference, which would dangle if an action led to
    // a reset of the model.
    menu.add_command(
        QStringLiteral("发送"), [this, phrase = card.phrase, group = card.group] { do_send(phrase, group); });
    menu.add_command(
        QStringLiteral("插入草稿"), [this, phrase = card.phrase] { insert_into_draft_(phrase); });
    menu.add_separator();
    // Editing needs the position within the group, not the row number: the two differ once the
    // list is searched or sorted by use.
    menu.add_command(QStringLiteral("编辑"),
        [this, index = card.index, group = card.group] { edit_phrase(index, group); });
    menu.show(anchor);
}

void PhraseView::select_card(int row)
{
    cards_->set_selected(row);
}

int PhraseView::visible_phrase_count() const
{
    return cards_->size();
}

// Empty when no card is selected, which is also the state after each rebuild, since the reset
// clears the selection.
std::optional<SelectedPhrase> PhraseView::selected_phrase() const
{
    if (cards_->selected() < 0)
        return std::nullopt;
    const ResultRow& card = cards_->row(cards_->selected());
    return SelectedPhrase { card.group, card.index, card.phrase };
}

QPushButton* PhraseView::manage_button() const
{
    return manage_button_;
}

// Stores the choice in the library object as well, which is where a newly built view takes its
// starting group from.
void PhraseView::on_group_change()
{
    library_.set_current_group(selected_group());
    refresh_cards();
}

// Starting a running timer restarts it, so the rebuild comes SEARCH_DEBOUNCE_MS after the last
// change.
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
    // With the old query selected, typing replaces it at once.
    search_->selectAll();
}

void PhraseView::refill_groups(const std::string& current)
{
    // Clearing and adding items change the box's current entry several times; blocking its signals
    // hides these steps from listeners.
    const QSignalBlocker quiet(group_selector_);
    group_selector_->clear();
    for (const auto& group : library_.phrases().items())
        group_selector_->addItem(QString::fromStdString(group.key()));
    // Picks the entry by its text, so it must follow the loop that adds the items.
    group_selector_->setCurrentText(QString::fromStdString(current));
}

std::string PhraseView::selected_group() const
{
    return group_selector_->currentText().toStdString();
}

// False means that the write failed and the agent was warned; the change itself stays in memory,
// and a later successful save writes it too.
bool PhraseView::save()
{
    return library_.save();
}

}  // namespace quillet::panel
