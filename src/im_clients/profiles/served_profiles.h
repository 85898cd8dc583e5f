// The three served clients as the simulated desktop shows them, built in: WeChat Work, WeChat and
// 凯沃, their numbers taken from their rows of the probe table.
#pragma once

#include <vector>

#include "im_clients/profiles/client_profiles.h"

namespace quillet::im {

inline constexpr const char* WECHAT_WORK_ID = "wechat_work";
inline constexpr const char* WECHAT_ID = "wechat";
inline constexpr const char* KAIWO_ID = "kaiwo";

// In the order WeChat Work, WeChat, 凯沃.
const std::vector<ChatProgramProfile>& served_client_profiles();

// The served client with that id; throws std::out_of_range for any other id.
const ChatProgramProfile& served_profile(const std::string& id);

}  // namespace quillet::im
