// Scenes the client tests share: each client running with a chat open, on virtual time.
#pragma once

#include "platform/sim/scene/scene_builder.h"

namespace quillet::im {

inline constexpr std::int64_t WEWORK_PID = 4101;
inline constexpr std::int64_t KAIWO_PID = 910;
inline constexpr std::int64_t WECHAT_PID = 300;

// Adds WeChat Work (window 5101 at 120, 80, 900 × 700) with a chat with 张三.
platform::SceneBuilder& add_wechat_work(platform::SceneBuilder& scene);
// Adds 凯沃 (window 9101 at 200, 100, 1000 × 720) with a chat with 测试员.
platform::SceneBuilder& add_kaiwo(platform::SceneBuilder& scene);
// The same with no chat selected.
platform::SceneBuilder& add_kaiwo_without_chat(platform::SceneBuilder& scene);
// 凯沃 with a chat open whose window holds `first` and, deeper, the chat input.
platform::SceneBuilder kaiwo_with_text_area_before_the_input(const Json& first);
// Adds WeChat (process WeChat, window 3001 at 100, 50, 900 × 700) with no chat selected.
platform::SceneBuilder& add_wechat_without_chat(platform::SceneBuilder& scene);
// The same with a chat with 李四.
platform::SceneBuilder& add_wechat(platform::SceneBuilder& scene);

}  // namespace quillet::im
