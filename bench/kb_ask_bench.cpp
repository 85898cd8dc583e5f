// The chat retrieval against the literal search: answer quality on labelled after-sales chats over
// a 315-note shop vault (bench/kb_ask_set.json), and the time of one call on a 10,000-note vault,
// with the literal search of the same chats on the same vault as the anchor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "common/json.h"
#include "common/text.h"
#include "kb/kb_ask.h"
#include "kb/kb_search.h"
#include "kb/search_rows.h"
#include "kb_bench_vault.h"

namespace {

namespace fs = std::filesystem;
using namespace quillet;

constexpr int TOP_K = 5;
constexpr int TIMED_ROUNDS = 30;

struct Chat {
    std::string text;
    std::set<std::string> answers;  // file names of the notes that answer it
};

class LabelledVault {
public:
    explicit LabelledVault(const Json& set)
    {
        std::string pattern = (fs::temp_directory_path() / "quillet-kb-ask-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::create_directories(vault());
        for (const Json& note : set["notes"])
            write_note(note[0].get<std::string>(), note[1], note[2], note[3], note[4]);
        int filler = 0;
        for (const Json& product : set["products"]) {
            for (const Json& topic : set["filler_topics"]) {
                const auto fill = [&](const Json& part) {
                    return text::replace_all(part.get<std::string>(), "{p}", product.get<std::string>());
                };
                write_note("filler-" + std::to_string(filler++), fill(topic[0]), fill(topic[1]), fill(topic[2]),
                           fill(topic[3]));
            }
        }
        for (const Json& chat : set["chats"]) {
            Chat labelled{chat[0], {}};
            for (const Json& id : chat[1])
                labelled.answers.insert(id.get<std::string>() + ".md");
            chats.push_back(std::move(labelled));
        }
        notes = static_cast<int>(set["notes"].size()) + filler;
    }
    ~LabelledVault()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string vault() const { return (root_ / "vault").string(); }
    std::string db() const { return (root_ / "kb_index.db").string(); }

    std::vector<Chat> chats;
    int notes = 0;

private:
    void write_note(const std::string& id, const std::string& title, const std::string& tags,
                    const std::string& scenario, const std::string& body) const
    {
        std::string tag_list;
        for (const std::string& tag : kb::split_words(tags))
            tag_list += (tag_list.empty() ? "\"" : ", \"") + tag + '"';
        std::ofstream(fs::path(vault()) / (id + ".md"), std::ios::binary)
            << "---\ntitle: \"" << title << "\"\ntags: [" << tag_list << "]\nscenario: " << scenario << "\n---\n\n"
            << body << '\n';
    }

    fs::path root_;
};

using Retrieval = std::function<std::vector<kb::SearchResult>(const std::string& chat)>;

struct Quality {
    double recall_at_1 = 0;
    double recall_at_5 = 0;
    double answered_confidently = 0;  // answerable chats whose first hit is a right, confident one
    double wrong_on_unanswerable = 0;  // unanswerable chats with a first hit that counts as an answer
};

bool answers(const Chat& chat, const kb::SearchResult& hit)
{
    return chat.answers.contains(fs::path(hit.path).filename().string());
}

Quality measure(const std::vector<Chat>& chats, const Retrieval& retrieve,
                const std::function<bool(const kb::SearchResult&)>& counts_as_answer)
{
    Quality q;
    int answerable = 0;
    int unanswerable = 0;
    for (const Chat& chat : chats) {
        const std::vector<kb::SearchResult> hits = retrieve(chat.text);
        if (chat.answers.empty()) {
            ++unanswerable;
            q.wrong_on_unanswerable += !hits.empty() && counts_as_answer(hits.front());
            if (std::getenv("KB_ASK_BENCH_VERBOSE") && !hits.empty())
                std::printf("  no answer: %s -> %s(%.2f)\n", chat.text.c_str(),
                            fs::path(hits.front().path).filename().c_str(), hits.front().score);
            continue;
        }
        ++answerable;
        const bool first = !hits.empty() && answers(chat, hits.front());
        q.recall_at_1 += first;
        q.answered_confidently += first && counts_as_answer(hits.front());
        q.recall_at_5 += std::any_of(hits.begin(), hits.end(), [&](const auto& hit) { return answers(chat, hit); });
        if (std::getenv("KB_ASK_BENCH_VERBOSE")) {
            std::printf("  miss: %s ->", chat.text.c_str());
            for (const auto& hit : hits)
                std::printf(" %s(%.2f)", fs::path(hit.path).filename().c_str(), hit.score);
            std::printf("\n");
        }
    }
    q.recall_at_1 /= answerable;
    q.recall_at_5 /= answerable;
    q.answered_confidently /= answerable;
    q.wrong_on_unanswerable /= unanswerable;
    return q;
}

void print_quality(const char* name, const Quality& q)
{
    std::printf("%-18s recall@1 %.2f  recall@5 %.2f  right and confident first %.2f  "
                "no-answer chats given a note %.2f\n",
                name, q.recall_at_1, q.recall_at_5, q.answered_confidently, q.wrong_on_unanswerable);
}

void quality_on_labelled_chats()
{
    std::ifstream file(KB_ASK_SET);
    const Json set = Json::parse(file);
    LabelledVault labelled(set);
    kb::rebuild_index(labelled.vault(), labelled.db());
    const auto& chats = labelled.chats;
    const std::size_t unanswerable
        = std::count_if(chats.begin(), chats.end(), [](const Chat& c) { return c.answers.empty(); });
    std::printf("labelled chats: %zu with an answering note, %zu without; vault of %d notes; top-k %d\n",
                chats.size() - unanswerable, unanswerable, labelled.notes, TOP_K);
    // The literal search has no confidence: any hit is handed to the AI tool as grounding.
    print_quality("literal search", measure(chats, [&](const std::string& chat) {
        return kb::search(chat, labelled.vault(), TOP_K, labelled.db());
    }, [](const kb::SearchResult&) { return true; }));
    print_quality("chat retrieval", measure(chats, [&](const std::string& chat) {
        return kb::ask(chat, labelled.vault(), TOP_K, labelled.db());
    }, [](const kb::SearchResult& hit) { return hit.score >= kb::ASK_CONFIDENT_SCORE; }));
}

double median_ms(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void time_on_large_vault(int notes)
{
    const std::vector<std::string> chats = {
        "你好 在吗，我的退款流程怎么走 订单号 20240511093345",
        "发货了吗？物流一直没更新，快递是不是丢了",
        "refund 什么时候到账，会员积分还在吗",
        "耳机右边没有声音了 怎么办",
        "麻烦帮我开一下发票，公司报销要用",
    };
    bench::SyntheticVault vault(notes);
    kb::rebuild_index(vault.vault(), vault.db());
    const auto time = [&](const Retrieval& retrieve) {
        std::vector<double> samples;
        for (int round = 0; round < TIMED_ROUNDS; ++round) {
            for (const std::string& chat : chats) {
                const auto start = std::chrono::steady_clock::now();
                retrieve(chat);
                samples.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        }
        return median_ms(samples);
    };
    const double literal = time([&](const std::string& chat) { return kb::search(chat, vault.vault(), 15, vault.db()); });
    const double asked = time([&](const std::string& chat) { return kb::ask(chat, vault.vault(), TOP_K, vault.db()); });
    std::printf("%d notes, median of %d calls: literal search %.2f ms, chat retrieval %.2f ms (%.1fx the anchor)\n",
                notes, TIMED_ROUNDS * static_cast<int>(chats.size()), literal, asked, asked / literal);
}

}  // namespace

int main()
{
    quality_on_labelled_chats();
    time_on_large_vault(10000);
    return 0;
}
