// The 凯沃 adapter: an enterprise client whose web view exposes a deep accessibility tree.
#pragma once

#include "im_clients/base.h"

namespace quillet::im {

class KaiwoAdapter : public IMClientAdapter {
public:
    static constexpr const char* CLIENT_ID = "kaiwo";

    KaiwoAdapter();
};

}  // namespace quillet::im
