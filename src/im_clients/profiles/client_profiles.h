// The chat programs the panel drives: each a profile (who the program is) and the strategies it
// names for focusing its input, reading its chat and sending. The simulated desktop ships the
// served clients' profiles, the Linux desktop a table in assets/client_profiles.json; the user's
// client_profiles.json in the data folder lies over either by id.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "im_clients/probes.h"
#include "platform/geometry.h"

namespace quillet::im {

// How the chat input gets the keyboard focus before a paste.
enum class InputFocus {
    Accessibility,  // an element of the accessibility tree is focused (see InputSearch)
    Click,  // a click at click_x × width, click_bottom points above the window's bottom edge
};

// Which element an accessibility focus takes.
enum class InputSearch {
    Lowest,  // the lowest editable element of `input.role` below the application element
    Shallowest,  // the shallowest text area within `input.max_depth` of `input.root`
};

// Which window a click is placed in.
enum class ClickWindow {
    Screen,  // the program's largest normal window of the window list
    Accessibility,  // its largest accessibility window
};

// How the open chat is read.
enum class ChatReading {
    Recognition,  // recognised lines of read_region, split by line_pattern
    ChatBubbles,  // recognition of a chat laid out in bubbles (own right, others left)
    MessageTable,  // the message table at `message.exact_depth` below the first window
    StaticTexts,  // the static texts at `message.exact_depth` outside any list, parsed into messages
    Accessibility,  // the messages of the tree as `tree` describes them, read as text exactly
};

// Where an accessibility read finds the messages: the largest (or rightmost) container of a
// role in the program's largest window, one item per message, and each item's texts in tree order.
struct TreeMessages {
    std::string container_role = "AXList";
    std::string container_title;  // when set, the container's title must equal it
    // The rightmost such container on screen rather than the largest: a list beside the chat
    // (its conversations) can outgrow a short chat.
    bool rightmost = false;
    std::string item_role = "AXRow";
    std::string text_role = "AXStaticText";
    // Positions among an item's texts, counted from 0, or from the end when negative.
    std::optional<int> sender;
    std::optional<int> time;
    // The message's text; none: every text of the item that is neither sender nor time, joined.
    std::optional<int> text;
    // An item without a sender continues the last one with a sender (a header drawn once over a
    // group of messages); else such an item is no message (day separators, notices).
    bool grouped = false;

    bool operator==(const TreeMessages&) const = default;
};

// How the agent's own messages are told apart; every rule that is set applies.
struct OwnMessages {
    // Senders that are the agent (compared trimmed, ignoring the case of Latin letters).
    std::vector<std::string> names;
    // Recognition: where the window shows the agent's own name (fractions, origin top left).
    std::optional<platform::RectF> name_region;
    // Accessibility: the nearest static text above the messages, within their columns, is the
    // chat's title and names the other party; any other sender is the agent (one-to-one chats).
    bool peer_is_title = false;
    // Messages whose text is centred right of this fraction of the chat's width are the agent's.
    std::optional<double> right_of;

    bool operator==(const OwnMessages&) const = default;
};

struct ChatProgramProfile {
    std::string id;  // the client id
    std::string name;  // what the selector shows
    // Who the program is: on Linux the process name (/proc/<pid>/comm) and the class part of
    // WM_CLASS; on the simulated desktop the application's name and its bundle id.
    std::vector<std::string> process_names;
    std::vector<std::string> window_classes;
    // When set, the program counts as running, and is activated, only under one of these names
    // (the first that runs); else under any name or class above.
    std::vector<std::string> drive_names;
    bool verified = false;  // confirmed on a real client: the selector says 已连接, not 待验证

    InputFocus input_focus = InputFocus::Click;
    InputSearch input_search = InputSearch::Lowest;
    // The element an accessibility focus looks for. Lowest: the role ("AXTextArea" or
    // "AXTextField") alone. Shallowest: root "window" is the first window, "app" the application.
    ElementProbe input { "AXTextArea", "app", 30, std::nullopt, false };
    double click_x = 0.5;
    double click_bottom = 40;
    ClickWindow click_window = ClickWindow::Screen;
    // What the agent is told when no input is reached; empty gives a sentence naming the program.
    std::string input_missing;
    // When set, a search that fails (rather than finding nothing) is told apart with this.
    std::string input_unreachable;

    ChatReading reading = ChatReading::Recognition;
    // Recognition: this part of the window capture (fractions of its size), each recognised line
    // a message; `line_pattern` (named groups sender, text and optionally time) splits a line, and
    // lines that do not match are taken as text alone.
    platform::RectF read_region { 0, 0, 1, 1 };
    std::string line_pattern;
    // MessageTable and StaticTexts: the message nodes' role and depths.
    std::optional<ElementProbe> message;
    // Accessibility; a tree without messages is read by recognition as above.
    TreeMessages tree;
    OwnMessages own;

    // One message per text block, each checked and reported on the console, rather than the text
    // blocks joined into one message.
    bool message_per_block = false;
    // The process name Return goes to; empty: the name the program runs under.
    std::string return_to;
    // Whether a pasted picture becomes a message. Where it does not (IRC, and XMPP programs that
    // turn a pasted picture into a file transfer), only the text blocks go, as text.
    bool takes_pictures = true;

    // What the structure self-check compares with the live tree: for the served clients their
    // row of the probe table, for others derived from the strategies above.
    std::optional<AXProbe> probe;

    bool operator==(const ChatProgramProfile&) const = default;
};

struct ProfileTable {
    std::vector<ChatProgramProfile> programs;
    // Set when the user's file could not be used: the notice for the agent.
    std::optional<std::string> problem;
};

class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a profile file's text. Throws ProfileError naming what is wrong.
std::vector<ChatProgramProfile> parse_client_profiles(std::string_view text);

// The profiles shipped for the Linux desktop.
const std::vector<ChatProgramProfile>& default_client_profiles();

// The given profiles (the Linux desktop's by default) with the user's file laid over them (an
// entry with a known id replaces it, a new id is added). A file that cannot be used leaves the
// defaults and says why.
ProfileTable load_client_profiles(const std::filesystem::path& user_file);
ProfileTable load_client_profiles(
    const std::filesystem::path& user_file, const std::vector<ChatProgramProfile>& defaults);

// The profiles of the desktop the program runs on, with the user's file laid over them.
ProfileTable desktop_client_profiles();

}  // namespace quillet::im
