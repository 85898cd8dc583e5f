// The two libraries the crash test alternates between; large enough that a write takes a while.
#pragma once

#include <string>

#include "common/json.h"

namespace quillet::testing {

inline Json crash_library(int which)
{
    Json lib = Json::object();
    for (int g = 0; g < 20; ++g) {
        Json& group = lib["分组" + std::to_string(which) + "-" + std::to_string(g)];
        group = Json::array();
        for (int p = 0; p < 100; ++p)
            group.push_back(
                "第" + std::to_string(p) + "条话术，版本 " + std::to_string(which) + "，您好，请稍等。");
    }
    return lib;
}

}  // namespace quillet::testing
