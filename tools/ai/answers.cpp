#include "answers.h"

#include <string_view>

#include "common/json.h"
#include "common/text.h"
#include "notes.h"
#include "prompt_reading.h"
#include "rewrite.h"

namespace quillet::standin {

namespace {

constexpr std::size_t QUOTE_LENGTH = 20;

struct Topic {
    std::string_view keyword;
    std::string_view tag;
    std::string_view reply;
};

constexpr Topic TOPICS[] = {
    { "退款", "退款", "您好，关于退款的问题我们已经收到，会尽快为您核实处理，请您稍候。" },
    { "退货", "退货", "您好，退货申请我们已经收到，稍后把退货地址和注意事项发给您。" },
    { "发货", "发货", "您好，已收到您的消息，我们马上为您查询发货进度，稍后回复您。" },
    { "快递", "物流", "您好，我们马上为您查询快递的最新物流信息，请稍候。" },
    { "物流", "物流", "您好，我们马上为您查询最新的物流信息，请稍候。" },
    { "价格", "价格", "您好，价格方面我们需要进一步确认，确认后第一时间告诉您。" },
    { "优惠", "优惠", "您好，目前的优惠活动我们帮您确认一下，稍后回复您。" },
    { "发票", "发票", "您好，发票可以为您开具，请提供抬头和税号，我们尽快处理。" },
};

std::string quote(const std::string& content)
{
    // Line breaks become spaces before measuring, so the quote stays on one line. A 25-character
    // message gives 20 characters plus the ellipsis.
    const std::string flat = text::replace_all(content, "\n", " ");
    if (text::length(flat) <= QUOTE_LENGTH)
        return flat;
    return text::prefix(flat, QUOTE_LENGTH) + "…";
}

const Topic* topic_of(const std::string& content)
{
    // The first keyword in table order wins, wherever it stands in the text: a message with both
    // 快递 and 退款 gets the 退款 entry. The returned pointer stays valid because the table is static.
    for (const Topic& topic : TOPICS) {
        if (content.find(topic.keyword) != std::string::npos)
            return &topic;
    }
    return nullptr;
}

std::string reply_answer(const Request& request)
{
    const std::string last = last_customer_message(request.prompt);
    // A note goes before the fixed replies. An empty last message shares no pairs with a note, so
    // it falls through to the greeting below.
    if (auto note = best_note_excerpt(last, request.files, request.folders))
        return "您好，" + *note;
    if (last.empty())
        return "您好，请问有什么可以帮您？";
    if (const Topic* topic = topic_of(last))
        return std::string(topic->reply);
    if (last.find("？") != std::string::npos || last.find('?') != std::string::npos
        || last.find("吗") != std::string::npos)
        return "您好，关于“" + quote(last) + "”，我们已经收到，需要进一步确认后再回复您，请稍候。";
    return "您好，已收到您的消息“" + quote(last) + "”，我们会尽快为您处理，请稍候。";
}

std::string refine_answer(const Request& request)
{
    const std::string draft = between(request.prompt, "当前草稿回复：\n", "\n\n修改要求：");
    const std::string instruction = between(request.prompt, "修改要求：", "\n");
    return refine(draft, instruction);
}

std::string extraction_answer(const Request& request)
{
    const std::vector<TranscriptLine> lines = transcript(request.prompt);
    std::string question;
    for (const TranscriptLine& line : lines) {
        if (line.sender != "我") {
            question = text::replace_all(text::trim(line.content), "\n", " ");
            break;
        }
    }
    if (question.empty())
        question = text::trim(between(request.prompt, "候选回复：\n", "\n\n输出 JSON："));
    Json tags = Json::array();
    if (const Topic* topic = topic_of(question))
        tags.push_back(topic->tag);
    tags.push_back("客服");
    const Json entry { { "title", text::prefix(question, 10) },
        { "scenario", "客户咨询：" + text::prefix(question, 15) }, { "tags", tags } };
    return entry.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string cloud_answer(const Request& request)
{
    const std::vector<SourceDocument> documents = cloud_documents(request.prompt);
    // Documents are taken in prompt order without comparing them to the question; the first with a
    // non-empty excerpt is the answer and its source.
    for (const SourceDocument& document : documents) {
        const std::string excerpt = note_excerpt(document.text);
        if (!excerpt.empty())
            return excerpt + "\n\n来源：" + document.path;
    }
    return "知识库中未找到相关信息，建议转人工进一步确认。";
}

}  // namespace

std::string compose_answer(const Request& request)
{
    switch (prompt_kind(request.prompt)) {
    case PromptKind::reply:
        return reply_answer(request);
    case PromptKind::refine:
        return refine_answer(request);
    case PromptKind::extraction:
        return extraction_answer(request);
    case PromptKind::cloud:
        return cloud_answer(request);
    case PromptKind::other:
        break;
    }
    return "您好，已收到：" + quote(text::trim(request.prompt));
}

}  // namespace quillet::standin
