// WeChat Work quitting in the middle of a send, between the paste and Return: the send fails with
// its window closed, never "sent", nothing is delivered, and the user's clipboard still comes back.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "client_scenes.h"
#include "im_clients/send/send_errors.h"
#include "im_clients/send/wechat_work_sender.h"
#include "input/input_primitives.h"
#include "wx_support.h"

namespace quillet::im {
namespace {

TEST(WechatWorkSenderQuit, TheClientQuittingBeforeReturnMakesTheSendFail)
{
    // Real time, and a long wait before Return, so that the quit lands inside the send.
    platform::SceneBuilder scene;
    add_wechat_work(scene);
    const auto desktop = scene.install();
    input::set_clipboard("用户自己复制的内容");
    std::atomic<bool> send_ended = false;
    std::thread user([&] {
        while (!send_ended && count_kind(desktop->journal(), "paste") == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        desktop->terminate_application(WEWORK_PID);
    });

    ::testing::internal::CaptureStdout();
    std::string error;
    try {
        send_message("您好，已为您登记", true, 2.0);
    } catch (const SendNotDelivered& e) {
        error = e.what();
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    send_ended = true;
    user.join();

    EXPECT_EQ(error, "企业微信的窗口已关闭，消息未发送");
    EXPECT_EQ(console, "");  // never "[成功]"
    EXPECT_EQ(count_kind(desktop->journal(), "terminate"), 1u);
    EXPECT_EQ(count_kind(desktop->journal(), "deliver"), 0u);
    EXPECT_EQ(input::get_clipboard(), "用户自己复制的内容");
    // The next send finds the client gone before touching anything.
    EXPECT_FALSE(send_blocks({ Block { { "type", "text" }, { "content", "第二条" } } }));
}

}  // namespace
}  // namespace quillet::im
