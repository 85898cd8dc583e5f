// compute_diff on a draft and the text an agent sent, 300 and 3,000 characters long.
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "ai/draft_log.h"
#include "common/text.h"

namespace {

// A Chinese reply with Latin, digits, emoji and line breaks, and an edited copy of it: a few
// sentences rewritten, some words dropped and some added, as agents edit drafts.
std::pair<std::string, std::string> draft_pair(std::size_t length)
{
    static const std::u32string pool = U"您好的我们已经为查询订单快递物流信息请稍候感谢耐心等待退款申请工作日内原路退回如有问题随时联系客服，。！？";
    std::mt19937 rng(42);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    std::u32string draft;
    while (draft.size() < length) {
        const std::size_t kind = pick(20);
        draft += kind == 0 ? U'\n' : kind == 1 ? U'😀' : kind == 2 ? static_cast<char32_t>(U'0' + pick(10))
                                                                  : pool[pick(pool.size())];
    }
    std::u32string sent = draft;
    for (std::size_t edit = 0; edit < length / 30; ++edit) {
        const std::size_t at = pick(sent.size());
        const std::size_t span = std::min<std::size_t>(pick(8), sent.size() - at);
        if (edit % 2)
            sent.erase(at, span);
        else
            sent.insert(at, draft.substr(pick(draft.size() - 8), span));
    }
    std::string a;
    std::string b;
    for (char32_t c : draft)
        quillet::text::append_utf8(a, c);
    for (char32_t c : sent)
        quillet::text::append_utf8(b, c);
    return {a, b};
}

void BM_ComputeDiff(benchmark::State& state)
{
    const auto [original, sent] = draft_pair(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quillet::ai::compute_diff(original, sent));
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(BM_ComputeDiff)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
