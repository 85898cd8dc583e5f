// The phrase view's group operations: add, rename and delete a group, each with its dialog and
// warnings, saved at once.
#include <QComboBox>

#include "common/text.h"
#include "panel/notices/notices.h"
#include "panel/phrases/phrase_library.h"
#include "panel/phrases/phrase_view.h"

namespace quillet::panel {

namespace {

// The dialog's answer trimmed, or empty when cancelled or blank.
std::string ask_name(Notices& notices, const QString& title, const QString& prompt)
{
    // Cancelling and typing only spaces both come back as an empty string, so callers need a
    // single empty() test to stop.
    const std::optional<QString> answer = notices.ask_input(title, prompt);
    return answer ? text::trim(answer->toStdString()) : std::string();
}

QString exists_warning(const std::string& name)
{
    return QStringLiteral("分组「%1」已存在").arg(QString::fromStdString(name));
}

}  // namespace

void PhraseView::add_group()
{
    const std::string name = ask_name(notices_, QStringLiteral("新分组"), QStringLiteral("请输入分组名称："));
    if (name.empty())
        return;
    phrases::Library& library = library_.phrases();
    // The name is already trimmed, so typing " A " collides with an existing "A". Without this
    // test the assignment below would replace that group's phrases with an empty list.
    if (library.contains(name)) {
        notices_.show_warning(exists_warning(name));
        return;
    }
    library[name] = Json::array();
    // The result is not used: after a failed write the agent has been warned, and the new group
    // stays in memory and on screen.
    save();
    library_.set_current_group(name);
    // The group box is refilled before the cards, because refresh_cards takes the group from the
    // box and not from library_.
    refill_groups(name);
    refresh_cards();
}

void PhraseView::rename_group()
{
    const std::string old_name = selected_group();
    phrases::Library& library = library_.phrases();
    if (old_name.empty() || !library.contains(old_name))
        return;
    const std::string name = ask_name(notices_, QStringLiteral("重命名分组"),
        QStringLiteral("将「%1」重命名为：").arg(QString::fromStdString(old_name)));
    if (name.empty() || name == old_name)
        return;
    // Must come before the rebuild: two groups under one key would leave only the later one's
    // phrases.
    if (library.contains(name)) {
        notices_.show_warning(exists_warning(name));
        return;
    }
    // Rebuilt in order so that the group keeps its place.
    phrases::Library renamed = Json::object();
    // Renaming B to D in A, B, C gives A, D, C. The values are moved out, so the old library is
    // unusable until it is replaced below.
    for (auto& group : library.items())
        renamed[group.key() == old_name ? name : group.key()] = std::move(group.value());
    library = std::move(renamed);
    save();
    library_.set_current_group(name);
    refill_groups(name);
    refresh_cards();
}

void PhraseView::delete_group()
{
    const std::string group = selected_group();
    phrases::Library& library = library_.phrases();
    if (group.empty() || !library.contains(group))
        return;
    if (library.size() == 1) {
        notices_.show_warning(QStringLiteral("至少保留一个分组，无法删除最后一个分组"));
        return;
    }
    const Json& list = library[group];
    // A damaged group whose value is not a list counts as 0 phrases and can still be deleted.
    const auto count = list.is_array() ? list.size() : 0;
    const QString message = QStringLiteral("确定删除分组「%1」及其 %2 条话术吗？\n此操作不可撤销。")
                                .arg(QString::fromStdString(group))
                                .arg(count);
    if (!notices_.ask_yesno(QStringLiteral("确认删除分组"), message, true))
        return;
    library.erase(group);
    save();
    // The check for a last group above guarantees that one is left here, so begin() points at a
    // real group.
    const std::string first = library.begin().key();
    library_.set_current_group(first);
    refill_groups(first);
    refresh_cards();
}

}  // namespace quillet::panel
