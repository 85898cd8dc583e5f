/*
 * Keeps the per-client table of accessibility expectations and hands out copies of its rows by id.
 */
#include "im_clients/probes.h"

namespace quillet::im {

namespace {

// The braces below fill ElementProbe by position, so the arguments must follow its member order.
ElementProbe element(std::string role, std::string root, int max_depth,
    std::optional<int> exact_depth = std::nullopt, bool allow_with_value = false)
{
    return { std::move(role), std::move(root), max_depth, exact_depth, allow_with_value };
}

}  // namespace

// In the kaiwo row the input may lie up to 26 levels below the application element and may already
// hold a value, while messages lie exactly 22 below the window.
const std::map<std::string, AXProbe> PROBES = {
    { "wechat_work",
        { "wechat_work", true, element("AXTextArea", "window", 10), element("AXTable", "window", 8, 6),
            std::nullopt } },
    { "kaiwo",
        { "kaiwo", true, element("AXTextArea", "app", 26, std::nullopt, true),
            element("AXStaticText", "window", 22, 22), std::nullopt } },
    { "wechat", { "wechat", false, std::nullopt, std::nullopt, 50 } },
};

std::optional<AXProbe> get_probe(const std::string& client_id)
{
    const auto found = PROBES.find(client_id);
    if (found == PROBES.end())
        return std::nullopt;
    return found->second;
}

}  // namespace quillet::im
