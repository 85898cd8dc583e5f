// The draft log's similarity ratio and compute_diff on pairs of 300 and 3,000 characters: a draft
// against an edited copy, against itself, against another reply, against its own sentences
// reordered, and against a text with no character in common. The anchor is Python's difflib
// (SequenceMatcher(None, a, b).ratio()) timed on the same pairs by /usr/bin/python3 in the same run.
#include <algorithm>
#include <array>
#include <random>
#include <string>

#include <time.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "ai/draft_log.h"
#include "ai/sequence_ratio.h"
#include "common/text.h"

namespace {

enum PairKind { edited, identical, unrelated, reordered, disjoint };

const std::u32string REPLY_POOL = U"您好的我们已经为查询订单快递物流信息请稍候感谢耐心等待退款申请工作日内原"
                                  U"路退回如有问题随时联系客服，。！？";
const std::u32string OTHER_POOL = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ .,;:!?-()'\"";

// A Chinese reply with Latin, digits, emoji and line breaks; from `pool`, without those.
std::u32string reply_text(std::size_t length, unsigned seed, const std::u32string& pool = REPLY_POOL)
{
    const bool reply = &pool == &REPLY_POOL;
    std::mt19937 rng(seed);
    const auto pick
        = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    std::u32string text;
    while (text.size() < length) {
        const std::size_t kind = reply ? pick(20) : 3;
        text += kind == 0 ? U'\n'
            : kind == 1   ? U'😀'
            : kind == 2   ? static_cast<char32_t>(U'0' + pick(10))
                          : pool[pick(pool.size())];
    }
    return text;
}

// The draft with a few sentences rewritten, some words dropped and some added, as agents edit.
std::u32string edited_copy(const std::u32string& draft)
{
    std::mt19937 rng(7);
    const auto pick
        = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    std::u32string sent = draft;
    for (std::size_t edit = 0; edit < draft.size() / 30; ++edit) {
        const std::size_t at = pick(sent.size());
        const std::size_t span = std::min<std::size_t>(pick(8), sent.size() - at);
        if (edit % 2)
            sent.erase(at, span);
        else
            sent.insert(at, draft.substr(pick(draft.size() - 8), span));
    }
    return sent;
}

// The draft cut after each "。", "！", "？" and line break, its pieces in a shuffled order.
std::u32string reordered_copy(const std::u32string& draft)
{
    std::vector<std::u32string> pieces(1);
    for (char32_t c : draft) {
        pieces.back() += c;
        if (c == U'。' || c == U'！' || c == U'？' || c == U'\n')
            pieces.emplace_back();
    }
    std::shuffle(pieces.begin(), pieces.end(), std::mt19937(11));
    std::u32string out;
    for (const auto& piece : pieces)
        out += piece;
    return out;
}

std::pair<std::u32string, std::u32string> make_pair_of(PairKind kind, std::size_t length)
{
    const std::u32string draft = reply_text(length, 42);
    switch (kind) {
    case identical:
        return { draft, draft };
    case unrelated:
        return { draft, reply_text(length, 4242) };
    case reordered:
        return { draft, reordered_copy(draft) };
    case disjoint:
        return { draft, reply_text(length, 4242, OTHER_POOL) };
    case edited:
    default:
        return { draft, edited_copy(draft) };
    }
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        quillet::text::append_utf8(out, c);
    return out;
}

// Processor microseconds per SequenceMatcher(None, a, b).ratio() call in /usr/bin/python3, or 0
// when it cannot run. The pair goes in on standard input, a and b separated by a NUL.
double difflib_us(const std::string& a, const std::string& b)
{
    static const QString script
        = QStringLiteral("import sys, difflib, time, timeit\n"
                         "a, b = sys.stdin.buffer.read().decode('utf-8').split('\\0')\n"
                         "call = lambda: difflib.SequenceMatcher(None, a, b).ratio()\n"
                         "n, t = timeit.Timer(call, timer=time.process_time).autorange()\n"
                         "best = min(timeit.repeat(call, timer=time.process_time, number=n, repeat=5))\n"
                         "print(best / n * 1e6)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script });
    if (!python.waitForStarted())
        return 0;
    python.write(QByteArray::fromStdString(a + '\0' + b));
    python.closeWriteChannel();
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return 0;
    return python.readAllStandardOutput().trimmed().toDouble();
}

// Processor time of this process in microseconds. Both sides are timed on it, so that other
// programs on a shared machine do not move the ratio.
double cpu_us()
{
    timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Our own best-of-five microseconds per call of `call`, in the same run as the anchor.
template <typename Call> double our_us(Call call)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        int calls = 0;
        const double start = cpu_us();
        do {
            call();
            ++calls;
        } while (cpu_us() - start < 40000);
        best = std::min(best, (cpu_us() - start) / calls);
    }
    return best;
}

void BM_SequenceRatio(benchmark::State& state)
{
    const auto kind = static_cast<PairKind>(state.range(0));
    const auto [a, b] = make_pair_of(kind, static_cast<std::size_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quillet::ai::sequence_ratio(a, b));
    const double ours = our_us([&] { benchmark::DoNotOptimize(quillet::ai::sequence_ratio(a, b)); });
    const double anchor = difflib_us(utf8(a), utf8(b));
    state.counters["ours_us"] = ours;
    state.counters["difflib_us"] = anchor;
    state.counters["x_difflib"] = anchor > 0 ? ours / anchor : 0;
    state.SetLabel(std::array { "edited", "identical", "unrelated", "reordered", "disjoint" }[kind]);
}
BENCHMARK(BM_SequenceRatio)
    ->ArgsProduct({ { edited, identical, unrelated, reordered, disjoint }, { 300, 3000 } })
    ->Unit(benchmark::kMicrosecond);

void BM_ComputeDiff(benchmark::State& state)
{
    const auto [draft, sent] = make_pair_of(edited, static_cast<std::size_t>(state.range(0)));
    const std::string original = utf8(draft);
    const std::string edited_text = utf8(sent);
    for (auto _ : state)
        benchmark::DoNotOptimize(quillet::ai::compute_diff(original, edited_text));
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(BM_ComputeDiff)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
