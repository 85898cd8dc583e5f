// 凯沃's static texts of any content (one per input line): the parser never throws, keeps at
// most the asked number of messages, and every message has content and a sender.
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "common/text.h"
#include "fuzz_support.h"
#include "im_clients/read/kaiwo_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    FuzzedDataProvider input(data, size);
    const int max_messages = input.ConsumeIntegralInRange(-1, 30);
    std::vector<std::string> texts;
    while (input.remaining_bytes() > 0)
        texts.push_back(input.ConsumeRandomLengthString(200));
    const auto messages = im::parse_kaiwo_messages(texts, max_messages);
    fuzz::require(messages.size() <= static_cast<std::size_t>(std::max(max_messages, 0)),
        "no more messages than asked for");
    for (const ChatMessage& message : messages) {
        fuzz::require(text::has_non_space(message.content), "a message has content");
        fuzz::require(message.sender.has_value() && !message.sender->empty(), "a message has a sender");
    }
    return 0;
}
