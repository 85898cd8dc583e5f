// The phrase view's changes to phrases: add and edit through the block editor, delete with one
// step of undo from the toast.
#include <QComboBox>

#include "common/text.h"
#include "panel/notices/notices.h"
#include "panel/notices/topmost.h"
#include "panel/phrases/block_editor.h"
#include "panel/phrases/phrase_filter.h"
#include "panel/phrases/phrase_library.h"
#include "panel/phrases/phrase_view.h"
#include "phrases/phrase_text.h"

namespace quillet::panel {

namespace {

constexpr std::size_t DELETED_PREVIEW_LENGTH = 12;

// One text block is stored as plain text, anything else as the block list.
Json stored_shape(const BlockList& blocks)
{
    // A single image block does not qualify and is stored as a list of one, since plain text could
    // not carry its path.
    if (blocks.size() == 1 && is_text_block(blocks.front()))
        return block_content(blocks.front());
    return Json(blocks);
}

QString deleted_preview(const Json& phrase)
{
    const std::string preview = phrases::phrase_preview_text(phrase);
    // A preview of exactly 12 is shown whole; one of 13 is cut to 12 and gets the ellipsis.
    if (text::length(preview) <= DELETED_PREVIEW_LENGTH)
        return QString::fromStdString(preview);
    return QString::fromStdString(text::prefix(preview, DELETED_PREVIEW_LENGTH)) + QStringLiteral("…");
}

}  // namespace

void PhraseView::add_phrase()
{
    std::optional<BlockList> result;
    {
        // The inner braces end the pause as soon as the editor closes, before anything is saved or
        // redrawn.
        const TopmostPause pause(window());
        result = BlockEditor(window()).get_result();
    }
    if (!result)
        return;
    // The group is looked up only after a confirm, so cancelling touches neither the library nor
    // the saved data.
    group_list(library_.phrases(), selected_group()).push_back(stored_shape(*result));
    save();
    refresh_cards();
}

void PhraseView::edit_phrase(int index, const std::string& group)
{
    const std::string name = group.empty() ? selected_group() : group;
    phrases::Library& library = library_.phrases();
    // The size is read only after the group is known to be an array, and an index outside it ends
    // the call before an editor opens.
    if (!library.contains(name) || !library[name].is_array() || index < 0
        || index >= static_cast<int>(library[name].size()))
        return;
    std::optional<BlockList> result;
    {
        const TopmostPause pause(window());
        result = BlockEditor(window(), library[name][static_cast<std::size_t>(index)]).get_result();
    }
    // The editor is modal, so the library cannot have changed meanwhile.
    if (!result)
        return;
    // Overwrites the entry in place, so the phrase keeps its position in the group.
    library[name][static_cast<std::size_t>(index)] = stored_shape(*result);
    save();
    refresh_cards();
}

void PhraseView::delete_phrase()
{
    const std::optional<SelectedPhrase> selected = selected_phrase();
    if (!selected) {
        notices_.show_warning(QStringLiteral("请先选中要删除的话术"));
        return;
    }
    const std::string group = selected->group.empty() ? selected_group() : selected->group;
    phrases::Library& library = library_.phrases();
    if (!library.contains(group) || !library[group].is_array())
        return;
    Json& list = library[group];
    // The phrase is searched for by value, so among equal entries the first is the one removed and
    // remembered.
    const auto found = std::find(list.begin(), list.end(), selected->phrase);
    if (found == list.end())
        return;
    // The position must be taken before erase(), which invalidates the iterator.
    const int position = static_cast<int>(found - list.begin());
    list.erase(found);
    // Keeps the group, position and phrase that undo needs, replacing the record of any earlier
    // deletion.
    deleted_ = DeletedPhrase { group, position, selected->phrase };
    save();
    refresh_cards();
    notices_.show_toast(QStringLiteral("已删除：%1").arg(deleted_preview(selected->phrase)), 0,
        QStringLiteral("撤销"), [this] { undo_delete_phrase(); });
}

void PhraseView::undo_delete_phrase()
{
    if (!deleted_)
        return;
    const DeletedPhrase deleted = std::move(*deleted_);
    // Cleared before the phrase goes back, so a second call returns at the top and cannot insert
    // it twice.
    deleted_.reset();
    Json& list = group_list(library_.phrases(), deleted.group);
    // The list may have shrunk since the deletion, so the position is limited to its end: index 4
    // in a list now holding 2 becomes 2, which appends.
    const auto position = std::min(static_cast<std::size_t>(deleted.index), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), deleted.phrase);
    if (!save())
        return;
    refill_groups(selected_group());
    refresh_cards();
    notices_.show_toast(QStringLiteral("已撤销删除"));
}

}  // namespace quillet::panel
