/*
 * Turns command line arguments into one or several text messages and prints how the sending went.
 * read_arguments separates options from text and settles the exit status when there is nothing to
 * send. Otherwise send_words joins the words with blanks and either sends them whole or, when they
 * hold "|", cuts them into pieces that go out one after another with a pause between.
 */
#include "send_tool/send_tool.h"

#include <charconv>
#include <exception>
#include <iostream>

#include "common/text.h"
#include "common/version.h"
#include "im_clients/send/console.h"
#include "im_clients/send/wechat_work_sender.h"
#include "platform/platform.h"

namespace quillet::send_tool {

namespace {

// Seconds as a decimal that always shows its fraction: 1.0, 0.5, 2.25.
std::string decimal_seconds(double seconds)
{
    char buffer[32];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), seconds);
    // to_chars writes no terminating zero, so the string must end at result.ptr.
    std::string out(buffer, result.ptr);
    // The shortest form of 1.0 is "1", which becomes "1.0"; 0.5 already has its point. The letters
    // "e" and "n" leave an exponent, inf and nan as they are.
    if (out.find_first_of(".en") == std::string::npos)
        out += ".0";
    return out;
}

// The pieces between the "|", trimmed, empty ones left out.
std::vector<std::string> batch_pieces(const std::string& joined)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // With <= the piece after the last bar is visited too, even when it is empty. Without a
    // further bar, `bar` is the size and start becomes size + 1, which ends the loop: "a|b" gives
    // "a" and "b".
    while (start <= joined.size()) {
        const std::size_t bar = std::min(joined.find('|', start), joined.size());
        std::string piece = text::trim(std::string_view(joined).substr(start, bar - start));
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        start = bar + 1;
    }
    return pieces;
}

}  // namespace

void send_messages_batch(const std::vector<std::string>& messages, double interval)
{
    const std::string n = std::to_string(messages.size());
    im::console_line("[信息] 准备批量发送 " + n + " 条消息，间隔 " + decimal_seconds(interval) + " 秒");
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        im::console_line("[" + number + "/" + n + "] 发送中...");
        // Only the first message activates the client; the later ones rely on it still being in
        // front.
        if (!im::send_message(messages[i], i == 0)) {
            im::console_line("[错误] 第 " + number + " 条消息发送失败，终止批量发送");
            return;
        }
        if (i + 1 < messages.size())
            platform::current().sleep_seconds(interval);
    }
    im::console_line("[完成] 批量发送 " + n + " 条消息完毕");
}

std::string usage_text()
{
    const std::string tool = SEND_TOOL_NAME;
    const std::vector<std::string> lines = {
        "用法: " + tool + " <消息内容>",
        "示例: " + tool + " '你好，这是自动发送的消息'",
        "",
        "批量发送（用 | 分隔）:",
        "  " + tool + " '消息1|消息2|消息3'",
    };
    return text::join(lines, "\n") + "\n";
}

std::string help_text()
{
    return usage_text() + "\n选项:\n" + HELP_AND_VERSION_OPTIONS
        + "  --             其后的参数都是消息内容（消息以 - 开头时用）\n";
}

Request read_arguments(const std::vector<std::string>& args)
{
    Request request;
    bool options_ended = false;
    for (const std::string& arg : args) {
        if (options_ended || !arg.starts_with('-')) {
            request.words.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << help_text() << std::flush;
            // Words gathered before the option are dropped with the request, so "hello --help"
            // sends nothing.
            return { {}, 0 };
        } else if (arg == "--version") {
            std::cout << SEND_TOOL_NAME << ' ' << VERSION << std::endl;
            return { {}, 0 };
        } else {
            // Sending it as text would put a mistyped option into the customer's chat.
            std::cerr << SEND_TOOL_NAME << ": 未知选项 " << arg << "（以 - 开头的消息请写在 -- 之后）\n"
                      << usage_text() << std::flush;
            return { {}, 2 };
        }
    }
    if (request.words.empty()) {
        std::cout << usage_text() << std::flush;
        request.status = 1;
    }
    return request;
}

int send_words(const std::vector<std::string>& words)
{
    // Joining comes before splitting, so a bar may stand in any word: "a|b" and "c" give the
    // messages "a" and "b c".
    const std::string joined = text::join(words, " ");
    try {
        if (joined.find('|') != std::string::npos)
            send_messages_batch(batch_pieces(joined));
        else
            im::send_message(joined);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}

int main(const std::vector<std::string>& args)
{
    const Request request = read_arguments(args);
    return request.status ? *request.status : send_words(request.words);
}

}  // namespace quillet::send_tool
