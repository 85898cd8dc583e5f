/*
 * Builds the simulated chat programs the client tests start from, by chained calls on a
 * SceneBuilder. Functions given a builder return a reference for more chaining, so several
 * programs can share one desktop before it is installed. The 凯沃 and WeChat scenes with a chat
 * extend those without one.
 */
#include "client_scenes.h"

namespace quillet::im {

platform::SceneBuilder& add_wechat_work(platform::SceneBuilder& scene)
{
    return scene.app("企业微信", "com.tencent.WeWorkMac", WEWORK_PID)
        .client("wechat_work")
        .window(5101, "企业微信", { 120, 80, 900, 700 })
        .chat("张三")
        .message("张三", "10:30", "你好")
        .set("@/chat/now", "10:46")
        .set("@/chat/conversations", { "张三", "李四" });
}

platform::SceneBuilder& add_kaiwo(platform::SceneBuilder& scene)
{
    return add_kaiwo_without_chat(scene)
        .chat("测试员")
        .message("测试员", "10:30", "你好")
        .set("@/chat/conversations", { "测试员", "售后群" });
}

platform::SceneBuilder& add_kaiwo_without_chat(platform::SceneBuilder& scene)
{
    // The 300 × 80 notice window is added before the 1000 × 720 main one, so a search has to tell
    // them apart.
    return scene.app("凯沃", "cn.wovin.pc", KAIWO_PID)
        .client("kaiwo")
        .window(9102, "通知", { 1100, 40, 300, 80 })
        .window(9101, "凯沃", { 200, 100, 1000, 720 });
}

platform::SceneBuilder kaiwo_with_text_area_before_the_input(const Json& first)
{
    using B = platform::SceneBuilder;
    platform::SceneBuilder scene;
    // `first` is nested less deeply, 3 against 10, so a breadth-first search meets it before the
    // input.
    add_kaiwo_without_chat(scene.virtual_time())
        .window_tree(B::node("AXWindow",
            { B::nest(3, first), B::nest(10, Json { { "role", "AXTextArea" }, { "input", true } }) }))
        .chat("测试员");
    return scene;
}

platform::SceneBuilder& add_wechat_without_chat(platform::SceneBuilder& scene)
{
    return scene.app("微信", "com.tencent.xinWeChat", WECHAT_PID)
        .process_name("WeChat")
        .client("wechat")
        .window(3001, "微信", { 100, 50, 900, 700 });
}

platform::SceneBuilder& add_wechat(platform::SceneBuilder& scene)
{
    return add_wechat_without_chat(scene)
        .chat("李四")
        .message("李四", "下午 3:05", "你好")
        .set("@/chat/now", "下午 3:10")
        .set("@/chat/conversations", { "李四", "产品交流群" });
}

}  // namespace quillet::im
