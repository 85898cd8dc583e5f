/*
 * Checks which values are known for filling a phrase's variables: the customer's name, taken from
 * the senders of the chat messages, and the clipboard text.
 */
#include "phrases/fill_values.h"

#include <gtest/gtest.h>

namespace quillet::phrases {
namespace {

ChatMessage from(std::optional<std::string> sender, std::string content = "在吗")
{
    return { std::move(content), std::nullopt, std::move(sender) };
}

TEST(FillValues, TheCustomerIsTheNewestSenderOtherThanTheAgent)
{
    struct Case {
        const char* name;
        std::vector<ChatMessage> messages;
        std::optional<std::string> expected;
    };
    // Messages run from oldest to newest, so 张三 wins over 李四, with the spaces around the name
    // trimmed. 对方, a missing sender and a blank one name nobody.
    const Case cases[] = {
        { "no read yet", {}, std::nullopt },
        { "the newest named sender", { from("李四"), from(" 张三 "), from("我") }, "张三" },
        { "the agent's own and unnamed lines are passed over",
            { from("王五"), from("对方"), from(std::nullopt), from("\u3000"), from("我") }, "王五" },
        { "nobody named", { from("对方"), from("我") }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(customer_name(c.messages), c.expected);
    }
}

TEST(FillValues, KnownValuesHoldOnlyWhatThePanelKnows)
{
    EXPECT_EQ(known_values({ from("张三") }, "SF123456"),
        (TemplateValues { { CUSTOMER_NAME_VARIABLE, "张三" }, { CLIPBOARD_VARIABLE, "SF123456" } }));
    // An unknown value gets no entry at all, not an empty one.
    EXPECT_TRUE(known_values({ from("我") }, "").empty());
}

}  // namespace
}  // namespace quillet::phrases
