#include "im_clients/send/send_errors.h"

namespace quillet::im {

ProgramNotResponding::ProgramNotResponding(const std::string& display_name)
    : SendNotDelivered(display_name + "没有响应，消息未发送")
{
}

ProgramWindowClosed::ProgramWindowClosed(const std::string& display_name)
    : SendNotDelivered(display_name + "的窗口已关闭，消息未发送")
{
}

FocusMovedAway::FocusMovedAway(const std::string& display_name)
    : SendNotDelivered("另一个窗口取得了焦点，" + display_name + "的消息未发送")
{
}

PasteNotReceivedError::PasteNotReceivedError(const std::string& display_name)
    : SendNotDelivered(display_name + "的输入框没有收到粘贴的内容，消息未发送")
{
}

InputNotEditable::InputNotEditable(const std::string& display_name)
    : SendNotDelivered(display_name + "找到的输入框不可输入（只读或已停用），消息未发送")
{
}

MessageStillInInput::MessageStillInInput(const std::string& display_name)
    : SendNotDelivered("消息仍在" + display_name + "的输入框中，没有发出（可能被弹出的对话框拦下）")
{
}

}  // namespace quillet::im
