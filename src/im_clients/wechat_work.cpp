#include "im_clients/wechat_work.h"

namespace quillet::im {

WechatWorkAdapter::WechatWorkAdapter()
    : IMClientAdapter({ CLIENT_ID, "企业微信", { "企业微信", "WeCom", "WeChat Work" },
        { "com.tencent.WeWorkMac", "com.tencent.WeWork" }, FULL_CAPABILITIES })
{
}

}  // namespace quillet::im
