#include "im_clients/wechat.h"

namespace quillet::im {

WechatAdapter::WechatAdapter()
    : IMClientAdapter({ CLIENT_ID, "微信", { "微信", "WeChat" },
        { "com.tencent.xinWeChat", "com.tencent.xinwechat" }, FULL_CAPABILITIES })
{
}

}  // namespace quillet::im
