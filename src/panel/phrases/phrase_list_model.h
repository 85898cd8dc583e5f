// The rows of the card list as an item model: each row's card text (made when first asked for,
// so that a rebuild costs nothing per row), its phrase and whether it is the selected card.
#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>

#include "panel/phrases/phrase_filter.h"

namespace quillet::panel {

class PhraseListModel : public QAbstractListModel {
public:
    enum Role { SelectedRole = Qt::UserRole };

    using QAbstractListModel::QAbstractListModel;

    // The rows of a rebuild; the group labels name the rows of groups other than `current_group`
    // when the list spans groups. Clears the selection.
    void reset(std::vector<ResultRow> rows, std::string current_group, bool spans_groups);
    const ResultRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(rows_.size()); }

    // The selected row, or -1.
    int selected() const { return selected_; }
    void set_selected(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QString& text(int index) const;

    std::vector<ResultRow> rows_;
    std::string current_group_;
    bool spans_groups_ = false;
    int selected_ = -1;
    mutable std::vector<QString> texts_;
    mutable std::vector<bool> texts_made_;
};

}  // namespace quillet::panel
