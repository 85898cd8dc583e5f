// The simulated clients' trees meet the expectations of the probe table, found with the same
// searches the adapters use; a scene whose client moved its messages does not.
#include <gtest/gtest.h>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "client_scenes.h"
#include "im_clients/probes.h"
#include "support/temp_home.h"

namespace quillet::im {
namespace {

// input_depth stays empty when no element of the role lies within the probe's depth limit.
struct Found {
    std::optional<int> input_depth;
    bool message_at_exact_depth = false;
};

Found probe_client(const std::string& app_name, const AXProbe& probe)
{
    const platform::AXElement app = *ax::get_ax_element(app_name);
    const platform::AXElement main = *ax::get_largest_window(ax::ax_windows(app).value());
    const auto root = [&](const ElementProbe& element) { return element.root == "app" ? app : main; };
    const auto has_role = [](const std::string& role) {
        return [role](const platform::AXElement& element, int) { return ax::ax_role(element) == role; };
    };
    Found found;
    if (const auto input
        = ax::bfs_find(root(*probe.input), probe.input->max_depth, has_role(probe.input->role)))
        found.input_depth = input->depth;
    const ElementProbe& message = *probe.message;
    const auto role = has_role(message.role);
    found.message_at_exact_depth
        = ax::bfs_find(root(message), message.max_depth, [&](const auto& element, int depth) {
              return depth == message.exact_depth && role(element, depth);
          }).has_value();
    return found;
}

TEST(ProbeShapes, TheBuiltTreesHaveTheirElementsWhereTheTableSays)
{
    platform::SceneBuilder scene;
    add_kaiwo(add_wechat_work(scene)).install();
    struct Case {
        const char* app;
        const char* client_id;
        int input_depth;
    };
    for (const Case& c : { Case { "企业微信", "wechat_work", 7 }, Case { "凯沃", "kaiwo", 24 } }) {
        SCOPED_TRACE(c.client_id);
        const AXProbe probe = *get_probe(c.client_id);
        const Found found = probe_client(c.app, probe);
        EXPECT_EQ(found.input_depth, c.input_depth);
        EXPECT_TRUE(found.message_at_exact_depth);
        EXPECT_TRUE(ax::bfs_find_input(
            *ax::get_ax_element(c.app), probe.input->max_depth, probe.input->allow_with_value)
                        .has_value());
    }
}

TEST(ProbeShapes, AClientThatMovedItsMessagesNoLongerMatches)
{
    platform::install(std::make_shared<platform::SimulatedDesktop>(
        platform::load_scene_file(quillet::testing::fixture("platform/kaiwo_moved_messages.json"))));
    const Found found = probe_client("凯沃", *get_probe("kaiwo"));
    // The input is still found, but at 4 instead of 24; the missing message is what gives the
    // change away.
    EXPECT_EQ(found.input_depth, 4);
    EXPECT_FALSE(found.message_at_exact_depth);
}

}  // namespace
}  // namespace quillet::im
