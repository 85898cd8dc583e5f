// The chat programs the panel drives on a Linux desktop, from a table the user can extend without
// rebuilding: client_profiles.json in the data folder, laid over the shipped defaults by id.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace quillet::im {

// How the chat input gets the keyboard focus before a paste.
enum class InputFocus {
    Accessibility,  // the lowest text element of input_role in the window is focused
    Click,  // a click at click_x × width, click_bottom points above the window's bottom edge
};

struct ChatProgramProfile {
    std::string id;  // the client id
    std::string name;  // what the selector shows
    std::vector<std::string> process_names;  // as /proc/<pid>/comm gives them
    std::vector<std::string> window_classes;  // the class part of WM_CLASS
    InputFocus input_focus = InputFocus::Click;
    std::string input_role = "AXTextArea";  // or "AXTextField" for a one-line input
    double click_x = 0.5;
    double click_bottom = 40;
    // Reading is by text recognition of this part of the window capture (fractions of its size),
    // each recognised line a message; `line_pattern` (named groups sender, text and optionally
    // time) splits a line, and lines that do not match are taken as text alone.
    platform::RectF read_region { 0, 0, 1, 1 };
    std::string line_pattern;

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

// The shipped profiles.
const std::vector<ChatProgramProfile>& default_client_profiles();

// The shipped profiles with the user's file laid over them (an entry with a known id replaces
// it, a new id is added). A file that cannot be used leaves the defaults and says why.
ProfileTable load_client_profiles(const std::filesystem::path& user_file);

}  // namespace quillet::im
