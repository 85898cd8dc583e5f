/*
 * Serves the card list's rows to Qt's item views, building each card text on first request and
 * keeping it until the next reset. A reset swaps the rows, empties the text cache to the same
 * length and drops the selection, since row numbers from the old list mean nothing in the new one.
 */
#include "panel/phrases/phrase_list_model.h"

#include "panel/phrases/phrase_card.h"

namespace quillet::panel {

namespace {

constexpr int NUMBERED_ROWS = 9;

}  // namespace

void PhraseListModel::reset(std::vector<ResultRow> rows, std::string current_group, bool spans_groups)
{
    beginResetModel();
    rows_ = std::move(rows);
    current_group_ = std::move(current_group);
    spans_groups_ = spans_groups;
    selected_ = -1;
    texts_.assign(rows_.size(), QString());
    texts_made_.assign(rows_.size(), false);
    endResetModel();
}

void PhraseListModel::set_selected(int index)
{
    const int before = selected_;
    selected_ = index;
    // Both the old and the new row need repainting: moving from 2 to 5 signals both, while -1
    // signals nothing.
    for (int changed : { before, index }) {
        if (changed >= 0 && changed < size())
            Q_EMIT dataChanged(this->index(changed), this->index(changed), { SelectedRole });
    }
}

int PhraseListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant PhraseListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row());
    case SelectedRole:
        return index.row() == selected_;
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("回车打开此话术的菜单：发送、插入草稿、编辑");
    default:
        return {};
    }
}

const QString& PhraseListModel::text(int index) const
{
    const auto at = static_cast<std::size_t>(index);
    if (!texts_made_[at]) {
        const ResultRow& shown = rows_[at];
        const bool labelled = spans_groups_ && shown.group != current_group_;
        // Row 0 is numbered 1 and row 8 is numbered 9; later rows carry no number.
        texts_[at]
            = card_text(shown.phrase, index < NUMBERED_ROWS ? std::optional<int>(index + 1) : std::nullopt,
                labelled ? QString::fromStdString(shown.group) : QString());
        texts_made_[at] = true;
    }
    return texts_[at];
}

}  // namespace quillet::panel
