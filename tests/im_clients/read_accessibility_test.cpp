// Reading a chat through the accessibility tree: items turned into messages (headers of their own
// or drawn once over a group, separators and notices left out), the agent's own messages told
// apart, and the shipped Gajim profile on a tree shaped like Gajim's.
#include <gtest/gtest.h>

#include "chat_message_print.h"
#include "gajim_scene.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/client_profiles.h"
#include "im_clients/read/own_messages.h"
#include "im_clients/read/tree_messages.h"
#include "platform/sim/scene/scene_builder.h"

namespace quillet::im {
namespace {

using B = platform::SceneBuilder;

TreeMessages per_item_headers()
{
    TreeMessages tree;
    tree.sender = -2;
    tree.time = -1;
    return tree;
}

TEST(TreeMessages, ItemsBecomeMessagesWithTheirOwnOrTheirGroupsHeader)
{
    TreeMessages grouped;
    grouped.sender = 0;
    grouped.time = 1;
    grouped.grouped = true;
    const struct {
        const char* name;
        TreeMessages tree;
        std::vector<TreeItem> items;
        std::vector<ChatMessage> expected;
    } cases[] = {
        { "a header in every item; separators and notices carry none", per_item_headers(),
            { { { "There is no more history" } }, { { "Sun 01/03/27" } },
                { { "你好，我的耳机没有声音？", "customer", "12:16" } },
                { { "第一段", "  第二段 ", "customer", "12:17" } }, { { "", "customer", "12:18" } } },
            { { "你好，我的耳机没有声音？", "12:16", "customer" },
                { "第一段\n第二段", "12:17", "customer" } } },
        { "a header drawn once over the items below it", grouped,
            { { { "今天" } }, { { "agent", "12:16" } }, { { "agent says one" } }, { { "agent says two" } },
                { { "customer", "12:17" } }, { { "Order #4521 arrived broken?" } }, { { "12:18" } },
                { { "两行", "消息" } } },
            { { "agent says one", "12:16", "agent" }, { "agent says two", "12:16", "agent" },
                { "Order #4521 arrived broken?", "12:17", "customer" },
                { "两行\n消息", "12:17", "customer" } } },
        { "nothing before the first header", grouped, { { { "无人认领" } }, { { "12:00" } } }, {} },
        { "no header named: each item's texts are the message", TreeMessages {},
            { { { "收到", "好的" } }, { { "10:30" } } }, { { "收到\n好的", std::nullopt, std::nullopt } } },
        { "an item drawn as the agent's", per_item_headers(), { { { "稍等", "agent", "12:20" }, true } },
            { { "稍等", "12:20", "我" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tree_items_to_messages(c.items, c.tree), c.expected);
    }
}

TEST(OwnMessages, TimeStampsAndDatesAreToldFromMessages)
{
    for (const char* stamp : { "12:16", "[12:16:05]", "Sun 01/03/27", "2024-12-31", "昨天 10:30", "下午 3:05",
             "9:05 PM", "星期三 08:00", "2024年5月6日" }) {
        SCOPED_TRACE(stamp);
        EXPECT_TRUE(is_time_or_date(stamp));
    }
    for (const char* message :
        { "Order #4521 arrived broken?", "好的 10:30 见", "今天", "4521", "", "😀👍", "12:16 <agent> 你好" }) {
        SCOPED_TRACE(message);
        EXPECT_FALSE(is_time_or_date(message));
    }
}

TEST(OwnMessages, TheAgentsSendersReadAsMe)
{
    const std::vector<ChatMessage> read
        = { { "a", std::nullopt, " Agent " }, { "b", std::nullopt, "customer" },
              { "c", std::nullopt, std::nullopt }, { "d", std::nullopt, "小王" } };
    const auto senders = [](std::vector<ChatMessage> messages) {
        std::vector<std::optional<std::string>> out;
        for (const ChatMessage& message : messages)
            out.push_back(message.sender);
        return out;
    };
    using Senders = std::vector<std::optional<std::string>>;
    OwnMessages named;
    named.names = { "agent" };
    std::vector<ChatMessage> messages = read;
    mark_own_senders(messages, named, std::nullopt);
    EXPECT_EQ(senders(messages), (Senders { "我", "customer", std::nullopt, "小王" }));

    messages = read;
    mark_own_senders(messages, OwnMessages {}, "小王");
    EXPECT_EQ(senders(messages), (Senders { " Agent ", "customer", std::nullopt, "我" }));

    // In a one-to-one chat everyone but the other party is the agent.
    messages = read;
    mark_own_senders(messages, OwnMessages {}, std::nullopt, "customer");
    EXPECT_EQ(senders(messages), (Senders { "我", "customer", std::nullopt, "我" }));
}

const ChatProgramProfile& shipped(const std::string& id)
{
    for (const ChatProgramProfile& profile : default_client_profiles()) {
        if (profile.id == id)
            return profile;
    }
    throw std::out_of_range(id);
}

TEST(ReadAccessibility, GajimsChatIsReadExactlyWithTheAgentsMessagesAsMe)
{
    Json separator = B::node("AXRow", { B::node("AXGroup", { B::valued("AXStaticText", "Sun 01/03/27") }) });
    install_gajim({ separator, gajim_row("agent says one", "agent", 200),
        gajim_row("agent says two", "agent", 245), gajim_row("你好，我的耳机没有声音？", "customer", 270),
        gajim_row("Order #4521 arrived broken?", "customer", 322), gajim_row("😀👍", "customer", 347) });
    ChatProgramAdapter gajim(shipped("gajim"));
    EXPECT_EQ(gajim.read_chat_messages(),
        (std::vector<ChatMessage> {
            { "agent says one", "12:16", "我" },
            { "agent says two", "12:16", "我" },
            { "你好，我的耳机没有声音？", "12:16", "customer" },
            { "Order #4521 arrived broken?", "12:16", "customer" },
            { "😀👍", "12:16", "customer" },
        }));
    EXPECT_EQ(gajim.read_chat_messages(2).size(), 2u);
}

TEST(ReadAccessibility, OwnMessagesGoByTheProfilesNamesOrByTheSideTheyAreDrawnOn)
{
    install_gajim({ gajim_row("在吗", "customer", 200), gajim_row("在的", "小王", 245, 780) });
    ChatProgramProfile by_name = shipped("gajim");
    by_name.own = OwnMessages {};
    by_name.own.names = { "小王" };
    EXPECT_EQ(ChatProgramAdapter(by_name).read_chat_messages(),
        (std::vector<ChatMessage> { { "在吗", "12:16", "customer" }, { "在的", "12:16", "我" } }));

    // A bubble whose text is centred right of the chat's middle (780 + 50 against 421 + 240).
    ChatProgramProfile by_side = by_name;
    by_side.own = OwnMessages {};
    by_side.own.right_of = 0.5;
    EXPECT_EQ(ChatProgramAdapter(by_side).read_chat_messages(),
        (std::vector<ChatMessage> { { "在吗", "12:16", "customer" }, { "在的", "12:16", "我" } }));
}

TEST(ReadAccessibility, AProgramWithoutTheContainerReadsNothingFromTheTree)
{
    install_gajim({});
    ChatProgramProfile profile = shipped("gajim");
    profile.tree.container_role = "AXTable";
    EXPECT_TRUE(ChatProgramAdapter(profile).read_chat_messages().empty());
}

}  // namespace
}  // namespace quillet::im
