// What the 凯沃 and WeChat send tests add to wx_support: files of the test's own beside the
// private temporary folder, the pictures that cannot go out, what a send leaves behind, and the
// message of the error a send raises.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QByteArray>

#include "platform/sim/simulated_desktop.h"
#include "wx_support.h"

namespace quillet::im {

// Writes a file of the test's own, in a subfolder of the temporary folder that no send uses.
std::string write_own_file(const PrivateTemp& temp, const std::string& name, const QByteArray& bytes);
// Every file left directly in the temporary folder.
std::vector<std::string> leftovers(const PrivateTemp& temp);

// A picture file that cannot go out: missing, truncated, not an image, or far too large.
struct BadImage {
    const char* name;
    std::function<std::string(const PrivateTemp&)> make;  // gives the image block's path
    const char* error;  // the composer's message, before the path
};

std::vector<BadImage> bad_images();

// What the clipboard holds before each send.
inline constexpr const char* PREVIOUS_CLIPBOARD = "原来的剪贴板";
// Installs the scene with PREVIOUS_CLIPBOARD on the clipboard and nothing in the journal yet.
std::shared_ptr<platform::SimulatedDesktop> install_with_clipboard(const platform::SceneBuilder& scene);

// A send's journal after the client is activated and its input focused: the text pasted and sent
// with Return, the clipboard put back; or the picture pasted and sent, the clipboard keeping it.
std::vector<std::string> with_text_paste(std::vector<std::string> kinds);
std::vector<std::string> with_picture_paste(std::vector<std::string> kinds);
// Checks a text paste that starts at journal[from]: the text on the clipboard, pasted, Return
// to the process, the text delivered, PREVIOUS_CLIPBOARD put back.
void expect_text_paste(const std::vector<platform::JournalEntry>& journal, std::size_t from,
    const std::string& text, const std::string& process_name);

// The message of the UnsupportedClientAction the call raises; "" when it raises nothing.
std::string unsupported_message(const std::function<void()>& call);

}  // namespace quillet::im
