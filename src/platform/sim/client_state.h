// The live state of one simulated IM client: its chat, what its input holds, and where its
// input and message list sit in the accessibility tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "platform/sim/ax_tree.h"
#include "platform/sim/scene/scene.h"

namespace quillet::platform {

// One pasted piece of the input: text, or a picture given by its PNG bytes.
struct InputPiece {
    std::string text;
    QByteArray png;

    bool is_picture() const { return !png.isEmpty(); }
};

struct ClientState {
    ClientKind kind = ClientKind::WechatWork;
    SceneChat chat;  // messages grow as they are sent and received
    bool chat_open = false;  // false: no chat is selected, the input is absent
    std::vector<InputPiece> input;
    bool selected = false;  // Primary+A selected the input's whole content
    NodeId input_node = 0;  // 0: there is no input
    NodeId message_parent = 0;  // where message nodes go; 0: not in the tree
    std::optional<std::string> placeholder;  // the input's value while it is empty
    bool doubled_values = false;

    // The input's value as accessibility reads it: the text with U+FFFC for each picture, or
    // the placeholder while it is empty.
    std::string input_value() const;
};

// Builds the client's accessibility content below its main window element (or, for a raw tree
// given by the scene, takes the input marked there) and records where input and messages live.
void build_client_tree(AXTree& tree, NodeId window, const std::optional<Json>& raw, ClientState& client);

// Adds the nodes of one message at the end of the client's message list, if it has one.
void append_message_nodes(AXTree& tree, const ClientState& client, const SceneMessage& message);

// The name a message is shown under: its sender, else the agent's own name for own messages,
// else the chat's title (the other party of a one-to-one chat).
std::string shown_sender(const SceneChat& chat, const SceneMessage& message);

}  // namespace quillet::platform
