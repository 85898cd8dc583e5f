#include "im_clients/kaiwo.h"

namespace quillet::im {

KaiwoAdapter::KaiwoAdapter()
    : IMClientAdapter({ CLIENT_ID, "凯沃", { "凯沃", "Kaiwo", "KaiWo" },
        { "cn.wovin.pc", "com.trelmo.kaiwo", "com.corvane.kaiwo" }, FULL_CAPABILITIES })
{
}

}  // namespace quillet::im
