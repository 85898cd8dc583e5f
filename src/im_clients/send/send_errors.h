// Why a send did not go out, each a complete sentence for the agent: the program stopped
// answering, its window closed, another window took the focus, the paste never reached the input,
// or the message stayed in the input after Return.
#pragma once

#include <stdexcept>
#include <string>

namespace quillet::im {

// A send that was attempted and did not go out; the panel offers "重试".
class SendNotDelivered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<name>没有响应，消息未发送": a call into the program timed out, or the send's time ran out.
class ProgramNotResponding : public SendNotDelivered {
public:
    explicit ProgramNotResponding(const std::string& display_name);
};

// "<name>的窗口已关闭，消息未发送": the program's window (or the program) went away mid-send.
class ProgramWindowClosed : public SendNotDelivered {
public:
    explicit ProgramWindowClosed(const std::string& display_name);
};

// "另一个窗口取得了焦点，<name>的消息未发送": the agent or a program moved the focus mid-send.
class FocusMovedAway : public SendNotDelivered {
public:
    explicit FocusMovedAway(const std::string& display_name);
};

// Ctrl+V did not reach the chat input (it does not hold exactly the text after the paste), so
// Return was not pressed: "<name>的输入框没有收到粘贴的内容，消息未发送".
class PasteNotReceivedError : public SendNotDelivered {
public:
    explicit PasteNotReceivedError(const std::string& display_name = "企业微信");
};

// The input the search reached takes no text (a read-only message of the history, a disabled
// field): "<name>找到的输入框不可输入（只读或已停用），消息未发送".
class InputNotEditable : public SendNotDelivered {
public:
    explicit InputNotEditable(const std::string& display_name);
};

// The input still held the message after Return, as when a dialog took the key:
// "消息仍在<name>的输入框中，没有发出（可能被弹出的对话框拦下）".
class MessageStillInInput : public SendNotDelivered {
public:
    explicit MessageStillInInput(const std::string& display_name);
};

}  // namespace quillet::im
