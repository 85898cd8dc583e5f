#include "profile_tool/profile_proposal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "common/text.h"
#include "im_clients/read/own_messages.h"

namespace quillet::profile_tool {

namespace {

using Nodes = std::vector<TreeNode>;

double area(const TreeNode& node)
{
    return node.frame ? node.frame->width * node.frame->height : 0;
}

// The index of the largest node of `indices` (the first wins a tie), or nothing.
std::optional<std::size_t> largest(const Nodes& tree, const std::vector<std::size_t>& indices)
{
    std::optional<std::size_t> best;
    for (const std::size_t i : indices) {
        if (area(tree[i]) > 0 && (!best || area(tree[i]) > area(tree[*best])))
            best = i;
    }
    return best;
}

std::optional<std::size_t> main_window(const Nodes& tree)
{
    std::vector<std::size_t> windows;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].depth == 1)
            windows.push_back(i);
    }
    return largest(tree, windows);
}

// The role of the inputs the accessibility focus can take: a text area rather than a field.
std::optional<std::string> input_role(const Nodes& tree)
{
    for (const char* role : { "AXTextArea", "AXTextField" }) {
        if (std::any_of(tree.begin(), tree.end(),
                [role](const TreeNode& node) { return node.role == role && node.editable && node.enabled; }))
            return std::string(role);
    }
    return std::nullopt;
}

std::vector<std::string> texts_below(const Nodes& tree, std::size_t row)
{
    std::vector<std::string> texts;
    for (const std::size_t i : subtree_of(tree, row)) {
        if (tree[i].role == "AXStaticText")
            texts.push_back(tree[i].text.empty() ? tree[i].name : tree[i].text);
    }
    return texts;
}

// Each row of the container: its texts; rows without any text are left out.
std::vector<std::vector<std::string>> rows_of(const Nodes& tree, std::size_t container)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::size_t i : subtree_of(tree, container)) {
        if (tree[i].role != "AXRow")
            continue;
        std::vector<std::string> texts = texts_below(tree, i);
        if (std::any_of(
                texts.begin(), texts.end(), [](const std::string& t) { return !text::trim(t).empty(); }))
            rows.push_back(std::move(texts));
    }
    return rows;
}

std::optional<std::string> text_at(const std::vector<std::string>& texts, int position)
{
    const int size = static_cast<int>(texts.size());
    const int index = position < 0 ? size + position : position;
    if (index < 0 || index >= size)
        return std::nullopt;
    return texts[static_cast<std::size_t>(index)];
}

// The position among a row's texts that holds a time or date in at least half of the rows.
std::optional<int> time_position(const std::vector<std::vector<std::string>>& rows)
{
    for (const int position : { -1, 0, -2, 1 }) {
        const auto times
            = std::count_if(rows.begin(), rows.end(), [position](const std::vector<std::string>& row) {
                  const auto text = text_at(row, position);
                  return text && im::is_time_or_date(text::trim(*text));
              });
        if (!rows.empty() && 2 * static_cast<std::size_t>(times) >= rows.size())
            return position;
    }
    return std::nullopt;
}

double rounded(double value)
{
    return std::round(std::clamp(value, 0.0, 1.0) * 100) / 100;
}

// The container's part of the window, the region recognition falls back on.
Json region_of(const TreeNode& container, const TreeNode& window)
{
    if (!container.frame || !window.frame || window.frame->width <= 0 || window.frame->height <= 0)
        return Json::array({ 0, 0, 1, 1 });
    const platform::RectF& c = *container.frame;
    const platform::RectF& w = *window.frame;
    const double x = rounded((c.x - w.x) / w.width);
    const double y = rounded((c.y - w.y) / w.height);
    return Json::array(
        { x, y, std::min(rounded(c.width / w.width), 1 - x), std::min(rounded(c.height / w.height), 1 - y) });
}

// Whether a static text lies above the container and starts within its columns: a chat's title.
bool title_above(const Nodes& tree, std::size_t window, const platform::RectF& container)
{
    for (const std::size_t i : subtree_of(tree, window)) {
        const TreeNode& node = tree[i];
        if (node.role == "AXStaticText" && node.frame && !text::trim(node.text).empty()
            && node.frame->x >= container.x && node.frame->x < container.x + container.width
            && node.frame->y + node.frame->height <= container.y)
            return true;
    }
    return false;
}

// The container element's rule: the largest of its role, else the rightmost, else by its title.
Json container_rule(const Nodes& tree, const std::vector<std::size_t>& same_role, std::size_t best)
{
    Json rule = { { "role", tree[best].role } };
    if (largest(tree, same_role) == best)
        return rule;
    std::optional<std::size_t> rightmost;
    for (const std::size_t i : same_role) {
        const auto& frame = tree[i].frame;
        if (frame && frame->x >= 0 && frame->width > 1 && frame->height > 1
            && (!rightmost || frame->x > tree[*rightmost].frame->x))
            rightmost = i;
    }
    if (rightmost == best)
        rule["pick"] = "rightmost";
    else if (!tree[best].name.empty())
        rule["title"] = tree[best].name;
    return rule;
}

Json tree_reading(const Nodes& tree, std::size_t window)
{
    std::optional<std::size_t> best;
    std::size_t best_rows = 0;
    for (const std::size_t i : subtree_of(tree, window)) {
        if (tree[i].role != "AXList" && tree[i].role != "AXTable")
            continue;
        const std::size_t rows = rows_of(tree, i).size();
        if (rows > best_rows) {
            best = i;
            best_rows = rows;
        }
    }
    if (!best)
        return nullptr;
    std::vector<std::size_t> same_role;
    for (const std::size_t i : subtree_of(tree, window)) {
        if (tree[i].role == tree[*best].role)
            same_role.push_back(i);
    }
    Json read = { { "by", "accessibility" }, { "container", container_rule(tree, same_role, *best) },
        { "item", "AXRow" }, { "texts", "AXStaticText" } };
    const auto rows = rows_of(tree, *best);
    if (const auto time = time_position(rows)) {
        const auto widest = std::max_element(
            rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
        // With a time and at least two more texts, the sender stands beside the time.
        const bool with_sender = widest->size() >= 3;
        if (with_sender)
            read["sender"] = *time < 0 ? *time - 1 : *time + 1;
        read["time"] = *time;
        if (with_sender && tree[*best].frame && title_above(tree, window, *tree[*best].frame))
            read["own"] = { { "peer_is_title", true } };
    }
    read["region"] = region_of(tree[*best], tree[window]);
    return read;
}

// Latin letters and digits of the name, lower case, other runs as one "_"; empty when it has none.
std::string ascii_id(const std::string& name)
{
    std::string id;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80)
            id += static_cast<char>(std::tolower(byte));
        else if (!id.empty() && id.back() != '_')
            id += '_';
    }
    while (!id.empty() && id.back() == '_')
        id.pop_back();
    return id;
}

// The process name, else the last part of the window class (a bundle id's), else "program".
std::string id_of(const ProgramIdentity& identity)
{
    const std::string from_class = identity.window_class.substr(identity.window_class.rfind('.') + 1);
    for (const std::string& name : { identity.process_name, from_class }) {
        if (std::string id = ascii_id(name); !id.empty())
            return id;
    }
    return "program";
}

}  // namespace

Json propose_profile(const ProgramIdentity& identity, const std::vector<TreeNode>& tree)
{
    Json entry = { { "id", id_of(identity) },
        { "name", identity.window_class.empty() ? identity.process_name : identity.window_class } };
    if (!identity.process_name.empty())
        entry["process_names"] = Json::array({ identity.process_name });
    if (!identity.window_class.empty())
        entry["window_classes"] = Json::array({ identity.window_class });
    if (const auto role = input_role(tree))
        entry["input"] = { { "focus", "accessibility" }, { "role", *role } };
    else
        entry["input"] = { { "focus", "click" }, { "x", 0.5 }, { "bottom", 40 } };
    const auto window = main_window(tree);
    Json read = window ? tree_reading(tree, *window) : Json(nullptr);
    entry["read"]
        = read.is_null() ? Json { { "by", "recognition" }, { "region", Json::array({ 0, 0, 1, 1 }) } } : read;
    return entry;
}

}  // namespace quillet::profile_tool
