// The WeChat (微信) adapter: a client that shows only its windows to accessibility, so it is driven
// by position and read by text recognition.
#pragma once

#include "im_clients/base.h"

namespace quillet::im {

class WechatAdapter : public IMClientAdapter {
public:
    static constexpr const char* CLIENT_ID = "wechat";

    WechatAdapter();
};

}  // namespace quillet::im
