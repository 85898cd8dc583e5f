/*
 * Writes random Markdown notes under a fresh temporary root and deletes that root with the object.
 * The root must exist first, since vault() derives from it; each note is then composed in memory,
 * written and its path recorded in index order. The databases live under the same root, so they go
 * too.
 */
#include "kb_bench_vault.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace quillet::bench {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> CHINESE = { "退款", "发货", "物流", "订单", "售后", "积分", "会员", "优惠券",
    "退货", "换货", "发票", "地址", "快递", "签收", "客服", "流程", "价格", "库存", "预售", "保修", "您好",
    "请稍候", "已经", "处理", "工作日", "原路退回" };
const std::vector<std::string> LATIN = { "refund", "shipping", "order", "invoice", "coupon", "warranty",
    "member", "points", "address", "delivery", "status", "return", "exchange", "price" };

fs::path make_root(int notes)
{
    std::string pattern
        = (fs::temp_directory_path() / ("quillet-kb-bench-" + std::to_string(notes) + "-XXXXXX")).string();
    return fs::path(::mkdtemp(pattern.data()));
}

}  // namespace

SyntheticVault::SyntheticVault(int notes)
    : root_(make_root(notes))
{
    // Seeded by the count, so a given size repeats its text; an extra pick shifts all later draws.
    std::mt19937 rng(notes);
    const auto pick = [&](const std::vector<std::string>& words) {
        return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng)];
    };
    for (int i = 0; i < notes; ++i) {
        // Notes 200 to 299 share f2, a layout the stat floors rebuild by hand.
        const fs::path folder = fs::path(vault()) / std::string("f").append(std::to_string(i / 100));
        fs::create_directories(folder);
        // Appended piece by piece: GCC 12 misreads "literal" + std::string&& (-Wrestrict).
        std::string text = "---\ntitle: \"";
        text += pick(CHINESE);
        text += pick(CHINESE);
        text += ' ';
        text += std::to_string(i);
        text += "\"\ndate: 2024-05-01\ntags: [\"";
        text += pick(CHINESE);
        text += "\", \"";
        text += pick(LATIN);
        text += "\"]\nscenario: ";
        text += pick(CHINESE);
        text += " ";
        text += pick(LATIN);
        text += "\n---\n\n## 适用场景\n";
        // Guarantees 50 matches in 1,000 notes, above the 15 hits BM_Search demands; adjacent
        // random picks can add more.
        if (i % 20 == 0)
            text += "客户询问退款流程。";
        // Counts bytes, front matter included; each Chinese character takes three in UTF-8.
        while (text.size() < 1800) {
            if (rng() % 3) {
                text += pick(CHINESE);
            } else {
                text += ' ';
                text += pick(LATIN);
                text += ' ';
            }
            if (rng() % 8 == 0)
                text += "。\n";
        }
        const fs::path note = folder / ("note-" + std::to_string(i) + ".md");
        std::ofstream(note, std::ios::binary) << text;
        notes_.push_back(note.string());
    }
}

SyntheticVault::~SyntheticVault()
{
    // With an error_code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

}  // namespace quillet::bench
