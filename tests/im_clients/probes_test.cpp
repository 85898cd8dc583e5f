#include "im_clients/probes.h"

#include <gtest/gtest.h>

namespace quillet::im {
namespace {

TEST(Probes, TheTableHoldsTheThreeClients)
{
    const ElementProbe wework_input { "AXTextArea", "window", 10, std::nullopt, false };
    const ElementProbe wework_message { "AXTable", "window", 8, 6, false };
    const ElementProbe kaiwo_input { "AXTextArea", "app", 26, std::nullopt, true };
    const ElementProbe kaiwo_message { "AXStaticText", "window", 22, 22, false };
    EXPECT_EQ(get_probe("wechat_work"),
        (AXProbe { "wechat_work", true, wework_input, wework_message, std::nullopt }));
    EXPECT_EQ(get_probe("kaiwo"), (AXProbe { "kaiwo", true, kaiwo_input, kaiwo_message, std::nullopt }));
    EXPECT_EQ(get_probe("wechat"), (AXProbe { "wechat", false, std::nullopt, std::nullopt, 50 }));
    EXPECT_EQ(get_probe("qq"), std::nullopt);
    EXPECT_EQ(PROBES.size(), 3u);
}

TEST(Probes, AnElementProbeDefaultsToTheWindowAndDepthTen)
{
    ElementProbe probe;
    probe.role = "AXTextArea";
    EXPECT_EQ(probe.root, "window");
    EXPECT_EQ(probe.max_depth, 10);
    EXPECT_FALSE(probe.exact_depth.has_value());
    EXPECT_FALSE(probe.allow_with_value);
}

}  // namespace
}  // namespace quillet::im
