// The accessibility trees of the three clients, in the shapes their adapters rely on:
// WeChat Work keeps its input at depth 7 and its message table at depth 6 below the window;
// 凯沃's web view holds message lines as static texts at depth 22 and its input at depth 23;
// WeChat shows its windows and nothing inside them.
#include "platform/sim/client_state.h"

#include <QString>

namespace quillet::platform {

namespace {

constexpr const char* STATIC_TEXT = "AXStaticText";
constexpr const char* TEXT_AREA = "AXTextArea";
constexpr const char* GROUP = "AXGroup";
constexpr const char* KAIWO_PLACEHOLDER = "输入消息，按 Enter 发送";
constexpr const char* KAIWO_ICON = "\xEE\x80\x81";  // U+E001, an icon-font glyph
// 凯沃's web view nests its layout this deep before the sidebar, tab and chat columns (depth 20).
constexpr int KAIWO_SHELL_DEPTH = 19;

NodeId add_titled(AXTree& tree, NodeId parent, const char* role, const std::string& title)
{
    AXNode node;
    node.role = role;
    node.title = title;
    return tree.add(parent, std::move(node));
}

NodeId add_input(AXTree& tree, NodeId parent, std::int64_t pid)
{
    AXNode node;
    // The pid matters only for a node without a parent, since tree.add overwrites it with the
    // parent's; callers that have a parent pass 0.
    node.pid = pid;
    node.role = TEXT_AREA;
    node.input = true;
    return tree.add(parent, std::move(node));
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    // Empty lines are kept, so "a\n\nb" gives three entries.
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

void build_wechat_work(AXTree& tree, NodeId window, ClientState& client)
{
    // Depths count from the window: this split group is 1, the sidebar and the chat column are 2.
    const NodeId split = tree.add(window, "AXSplitGroup");
    const NodeId sidebar = tree.add(split, GROUP);
    tree.add(sidebar, "AXTextField", "");
    const NodeId list = tree.add(tree.add(sidebar, "AXScrollArea"), "AXList");
    for (const std::string& name : client.chat.conversations)
        tree.add(tree.add(list, GROUP), STATIC_TEXT, name);

    const NodeId chat = tree.add(split, GROUP);
    // Leaves input_node and message_parent untouched; at their default of 0 there is no input, and
    // append_message_nodes adds nothing.
    if (!client.chat_open) {
        tree.add(chat, STATIC_TEXT, "未选择会话");
        return;
    }
    tree.add(tree.add(chat, GROUP), STATIC_TEXT, client.chat.title);
    const NodeId body = tree.add(chat, "AXSplitGroup");
    // From the chat column at 2: body 3, group 4, scroll area 5, table 6. An extra level here
    // would move the table away from the depth the adapter relies on.
    client.message_parent = tree.add(tree.add(tree.add(body, GROUP), "AXScrollArea"), "AXTable");
    const NodeId composer = tree.add(body, GROUP);
    const NodeId toolbar = tree.add(composer, GROUP);
    for (const char* tool : { "表情", "截图", "文件" })
        add_titled(tree, toolbar, "AXButton", tool);
    // The composer is at 4, its group at 5 and this scroll area at 6, which puts the input at 7.
    const NodeId area = tree.add(tree.add(composer, GROUP), "AXScrollArea");
    client.input_node = add_input(tree, area, 0);
    add_titled(tree, composer, "AXButton", "发送");
}

void build_kaiwo(AXTree& tree, NodeId window, ClientState& client)
{
    AXNode web;
    web.role = "AXWebArea";
    web.title = "凯沃";
    // Two groups bring the depth to 2, the web area is 3, and 19 - 3 = 16 more groups make the
    // shell 19. The three columns below it are therefore at 20.
    const NodeId shell = tree.nest(tree.add(tree.nest(window, 2), std::move(web)), KAIWO_SHELL_DEPTH - 3);

    const NodeId list = tree.add(tree.add(shell, GROUP), "AXList");
    for (const std::string& name : client.chat.conversations)
        tree.add(list, STATIC_TEXT, name);
    // The second group puts the tab labels at 22, the same depth as the conversation names and the
    // message lines, so depth alone does not tell these texts apart.
    const NodeId tabs = tree.add(tree.add(shell, GROUP), GROUP);
    for (const char* tab : { "@我", "单聊", "未读", "稍后", "群聊", KAIWO_ICON })
        tree.add(tabs, STATIC_TEXT, tab);

    const NodeId chat = tree.add(shell, GROUP);
    if (!client.chat_open) {
        tree.add(chat, STATIC_TEXT, "选择一个会话开始聊天");
        return;
    }
    tree.add(chat, STATIC_TEXT, client.chat.title);
    // This group is at 21, so message lines added to it are at 22.
    client.message_parent = tree.add(chat, GROUP);
    // Two groups below the chat column, at 21 and 22, put the input at 23.
    client.input_node = add_input(tree, tree.add(tree.add(chat, GROUP), GROUP), 0);
    client.placeholder = KAIWO_PLACEHOLDER;
}

void build_wechat(AXTree& tree, NodeId window, ClientState& client, std::int64_t pid)
{
    // Sets no message_parent, as this client's messages never become nodes. The input is added as
    // a root, found by its id and not by walking down from the window; with no parent to inherit
    // from, it has to be given the pid, by which remove_application later finds it.
    for (const char* button : { "关闭", "最小化", "缩放" })
        add_titled(tree, window, "AXButton", button);
    // The input exists but is out of accessibility's reach; a click focuses it.
    if (client.chat_open)
        client.input_node = add_input(tree, 0, pid);
}

void append_wechat_work_row(AXTree& tree, const ClientState& client, const SceneMessage& message)
{
    // Each message gets its own row with a single cell, and a time goes inside that cell ahead of
    // the content.
    const NodeId cell = tree.add(tree.add(client.message_parent, "AXRow"), "AXCell");
    if (message.time)
        tree.add(cell, STATIC_TEXT, *message.time);
    if (message.picture) {
        tree.add(cell, "AXImage");
        return;
    }
    // With doubled_values set, "hi" reads as "hihi".
    tree.add(cell, TEXT_AREA, client.doubled_values ? message.text + message.text : message.text);
}

void append_kaiwo_lines(AXTree& tree, const ClientState& client, const SceneMessage& message)
{
    // Nothing groups the nodes of one message: time, sender and lines are siblings in the same
    // list as every other message. A two-line text with a time adds four nodes, and own messages
    // get a sender line too.
    const NodeId parent = client.message_parent;
    if (message.time)
        tree.add(parent, STATIC_TEXT, *message.time);
    tree.add(parent, STATIC_TEXT, shown_sender(client.chat, message));
    if (message.picture) {
        tree.add(parent, "AXImage");
        return;
    }
    for (const std::string& line : lines_of(message.text))
        tree.add(parent, STATIC_TEXT, line);
}

}  // namespace

void build_client_tree(AXTree& tree, NodeId window, const std::optional<Json>& raw, ClientState& client)
{
    // The window must already be in the tree, because its pid is read from there.
    const std::int64_t pid = tree.find(window)->pid;
    if (raw) {
        // A tree given by the scene is taken as it is: the chat's messages are not added to it and
        // message_parent is not set.
        client.input_node = tree.add_raw_children(window, *raw);
        // Without a marked input, an open WeChat chat gets the same detached input as in
        // build_wechat.
        if (client.kind == ClientKind::Wechat && client.input_node == 0 && client.chat_open)
            client.input_node = add_input(tree, 0, pid);
        // Whatever value the scene gave the input becomes its placeholder, so input_value returns
        // it while nothing has been pasted. An input_node of 0 does not resolve and leaves the
        // placeholder alone.
        if (const AXNode* input = tree.find(client.input_node))
            client.placeholder = input->value;
        return;
    }
    switch (client.kind) {
    case ClientKind::WechatWork:
        build_wechat_work(tree, window, client);
        break;
    case ClientKind::Kaiwo:
        build_kaiwo(tree, window, client);
        break;
    case ClientKind::Wechat:
        build_wechat(tree, window, client, pid);
        break;
    }
    // Runs after the builders because it needs the message_parent they record. Initial messages
    // take the same route as later ones and so have the same shape.
    for (const SceneMessage& message : client.chat.messages)
        append_message_nodes(tree, client, message);
}

void append_message_nodes(AXTree& tree, const ClientState& client, const SceneMessage& message)
{
    // Covers both a parent of 0 and one whose application has been removed, since ids are not
    // reused.
    if (tree.find(client.message_parent) == nullptr)
        return;
    if (client.kind == ClientKind::WechatWork)
        append_wechat_work_row(tree, client, message);
    else if (client.kind == ClientKind::Kaiwo)
        append_kaiwo_lines(tree, client, message);
}

}  // namespace quillet::platform
