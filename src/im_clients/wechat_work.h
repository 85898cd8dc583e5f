// The WeChat Work (企业微信) adapter: the default and best-supported target, driven through its
// accessibility tree.
#pragma once

#include "im_clients/base.h"

namespace quillet::im {

class WechatWorkAdapter : public IMClientAdapter {
public:
    static constexpr const char* CLIENT_ID = "wechat_work";

    WechatWorkAdapter();
};

}  // namespace quillet::im
