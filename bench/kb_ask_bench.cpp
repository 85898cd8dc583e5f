// The chat retrieval against the literal search: answer quality on labelled after-sales chats over
// a 315-note shop vault (bench/kb_ask_set.json) and, on its test half, over two support desks'
// vault (bench/kb_ask_support_set.json) beside a jieba + BM25 anchor (bench/kb_ask_anchor.py);
// and the time of one call on a 10,000-note vault, with the literal search as the anchor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <time.h>

#include "common/json.h"
#include "common/text.h"
#include "kb/search/kb_ask.h"
#include "kb/search/kb_search.h"
#include "kb/search/search_rows.h"
#include "kb_bench_vault.h"

namespace {

namespace fs = std::filesystem;
using namespace quillet;

// The number of hits asked for on the labelled chats. recall_at_5 depends on this value, because
// measure looks at every hit it gets back and does not cut the list itself.
constexpr int TOP_K = 5;
// Every chat is timed this many times by each method, so five chats give 50 samples for one
// median.
constexpr std::size_t TIMED_ROUNDS = 10;

struct Chat {
    std::string text;
    std::set<std::string> answers;  // file names of the notes that answer it
    std::string split;  // "tune" or "test"; empty in the first set
};

class LabelledVault {
public:
    // `copies` copies of the shop's notes, each in its own folder with its products one generation
    // newer: a vault of realistic wording at any size.
    explicit LabelledVault(const Json& set, int copies = 1)
    {
        std::string pattern = (fs::temp_directory_path() / "quillet-kb-ask-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        for (int copy = 0; copy < copies; ++copy) {
            const fs::path folder
                = copy == 0 ? fs::path(vault()) : fs::path(vault()) / ("c" + std::to_string(copy));
            fs::create_directories(folder);
            const std::string generation = copy == 0 ? "" : " " + std::to_string(copy + 1) + "代";
            for (const Json& note : set["notes"])
                write_note(folder, note[0].get<std::string>(), note[1], note[2], note[3], note[4]);
            int filler = 0;
            for (const Json& product : set.value("products", Json::array())) {
                for (const Json& topic : set["filler_topics"]) {
                    const auto fill = [&](const Json& part) {
                        return text::replace_all(
                            part.get<std::string>(), "{p}", product.get<std::string>() + generation);
                    };
                    write_note(folder, "filler-" + std::to_string(filler++), fill(topic[0]), fill(topic[1]),
                        fill(topic[2]), fill(topic[3]));
                }
            }
            notes += static_cast<int>(set["notes"].size()) + filler;
        }
        for (const Json& chat : set["chats"]) {
            Chat labelled { chat[0], {}, chat.size() > 2 ? chat[2].get<std::string>() : "" };
            for (const Json& id : chat[1])
                labelled.answers.insert(id.get<std::string>() + ".md");
            chats.push_back(std::move(labelled));
        }
    }
    ~LabelledVault()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string vault() const { return (root_ / "vault").string(); }
    // Beside the vault folder, not inside it, so the index is never among the files being indexed,
    // yet goes away with root_.
    std::string db() const { return (root_ / "kb_index.db").string(); }

    std::vector<Chat> chats;
    int notes = 0;

private:
    static void write_note(const fs::path& folder, const std::string& id, const std::string& title,
        const std::string& tags, const std::string& scenario, const std::string& body)
    {
        // The words refund and order become "refund", "order" with their quotes: the first word
        // opens with a bare quote, later ones with a comma before it.
        std::string tag_list;
        for (const std::string& tag : kb::split_words(tags))
            tag_list += (tag_list.empty() ? "\"" : ", \"") + tag + '"';
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any indexing reads it.
        std::ofstream(folder / (id + ".md"), std::ios::binary)
            << "---\ntitle: \"" << title << "\"\ntags: [" << tag_list << "]\nscenario: " << scenario
            << "\n---\n\n"
            << body << '\n';
    }

    fs::path root_;
};

using Retrieval = std::function<std::vector<kb::SearchResult>(const std::string& chat)>;

struct Quality {
    double recall_at_1 = 0;
    double recall_at_5 = 0;
    double mrr = 0;
    double answered_confidently = 0;  // answerable chats whose first hit is a right, confident one
    double wrong_on_unanswerable = 0;  // unanswerable chats with a first hit that counts as an answer
};

// Only the file name is compared, so the same labelled note counts as an answer whichever copy's
// folder it was found in.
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
        const auto right
            = std::find_if(hits.begin(), hits.end(), [&](const auto& hit) { return answers(chat, hit); });
        q.recall_at_5 += right != hits.end();
        q.mrr += right != hits.end() ? 1.0 / static_cast<double>(right - hits.begin() + 1) : 0.0;
        if (std::getenv("KB_ASK_BENCH_VERBOSE") && !first) {
            std::printf("  miss: %s ->", chat.text.c_str());
            for (const auto& hit : hits)
                std::printf(" %s(%.2f)", fs::path(hit.path).filename().c_str(), hit.score);
            std::printf("\n");
        }
    }
    q.recall_at_1 /= answerable;
    q.recall_at_5 /= answerable;
    q.mrr /= answerable;
    q.answered_confidently /= answerable;
    q.wrong_on_unanswerable /= unanswerable;
    return q;
}

void print_quality(const char* name, const Quality& q)
{
    std::printf("%-18s recall@1 %.2f  recall@5 %.2f  MRR %.2f  right and confident first %.2f  "
                "confident-false %.2f\n",
        name, q.recall_at_1, q.recall_at_5, q.mrr, q.answered_confidently, q.wrong_on_unanswerable);
}

// The chats of one half of the set, or all of them when `split` is empty.
void quality_on_labelled_chats(const Json& set, const std::string& split = {})
{
    LabelledVault labelled(set);
    kb::rebuild_index(labelled.vault(), labelled.db());
    std::vector<Chat> chats;
    std::copy_if(labelled.chats.begin(), labelled.chats.end(), std::back_inserter(chats),
        [&](const Chat& chat) { return split.empty() || chat.split == split; });
    const std::size_t unanswerable
        = std::count_if(chats.begin(), chats.end(), [](const Chat& c) { return c.answers.empty(); });
    std::printf("labelled chats%s%s: %zu with an answering note, %zu without; vault of %d notes; top-k %d\n",
        split.empty() ? "" : ", half ", split.c_str(), chats.size() - unanswerable, unanswerable,
        labelled.notes, TOP_K);
    // The literal search has no confidence: any hit is handed to the AI tool as grounding.
    print_quality("literal search",
        measure(
            chats,
            [&](const std::string& chat) { return kb::search(chat, labelled.vault(), TOP_K, labelled.db()); },
            [](const kb::SearchResult&) { return true; }));
    print_quality("chat retrieval",
        measure(
            chats,
            [&](const std::string& chat) { return kb::ask(chat, labelled.vault(), TOP_K, labelled.db()); },
            [](const kb::SearchResult& hit) { return hit.score >= kb::ASK_CONFIDENT_SCORE; }));
}

// Needs at least one sample. An even count takes the upper of the two middle values: of 50 sorted
// samples, the one at index 25.
double median_ms(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double thread_cpu_ms()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Times {
    double wall_ms;
    double cpu_ms;  // this thread's processor time: what the call costs on a loaded machine
};

// Each round goes through all the chats before any is repeated, so the samples of one chat are
// spread over the whole run. The hits are discarded, and freeing them falls within both timings.
Times time_calls(const std::vector<std::string>& chats, const Retrieval& retrieve)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (std::size_t round = 0; round < TIMED_ROUNDS; ++round) {
        for (const std::string& chat : chats) {
            // The wall clock starts before the processor clock and stops after it, so the wall
            // time also includes reading the latter.
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_ms();
            retrieve(chat);
            cpu.push_back(thread_cpu_ms() - cpu_start);
            wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return { median_ms(std::move(wall)), median_ms(std::move(cpu)) };
}

void print_times(const char* vault_name, const std::vector<std::string>& chats, const std::string& vault,
    const std::string& db)
{
    // The literal search is asked for 15 hits and the chat retrieval for TOP_K. The index at `db`
    // must already be built.
    const Times literal
        = time_calls(chats, [&](const std::string& chat) { return kb::search(chat, vault, 15, db); });
    const Times asked
        = time_calls(chats, [&](const std::string& chat) { return kb::ask(chat, vault, TOP_K, db); });
    std::printf("%s, median of %zu calls (wall / processor): literal search %.2f / %.2f ms,"
                " chat retrieval %.2f / %.2f ms (%.1fx the anchor's processor time)\n",
        vault_name, TIMED_ROUNDS * chats.size(), literal.wall_ms, literal.cpu_ms, asked.wall_ms, asked.cpu_ms,
        asked.cpu_ms / literal.cpu_ms);
}

// The shop's notes copied to 10,080 notes, asked the labelled chats.
void time_on_large_shop_vault(const Json& set)
{
    // 32 copies of 315 notes make the 10,080.
    LabelledVault labelled(set, 32);
    kb::rebuild_index(labelled.vault(), labelled.db());
    std::vector<std::string> chats;
    for (const Chat& chat : labelled.chats)
        chats.push_back(chat.text);
    const std::string name = std::to_string(labelled.notes) + "-note shop vault";
    print_times(name.c_str(), chats, labelled.vault(), labelled.db());
}

// The index benchmarks' vault: 26 Chinese words in every one of 10,000 notes, so that every unit of
// a chat is held by nearly every note: the worst case for gathering candidates.
void time_on_dense_vault()
{
    const std::vector<std::string> chats = {
        "你好 在吗，我的退款流程怎么走 订单号 20240511093345",
        "发货了吗？物流一直没更新，快递是不是丢了",
        "refund 什么时候到账，会员积分还在吗",
        "耳机右边没有声音了 怎么办",
        "麻烦帮我开一下发票，公司报销要用",
    };
    bench::SyntheticVault vault(10000);
    kb::rebuild_index(vault.vault(), vault.db());
    print_times("10000-note dense synthetic vault", chats, vault.vault(), vault.db());
}

}  // namespace

// The anchor runs as its own script on the same half, in the same run.
void anchor_on_support_chats(const std::string& split)
{
    const std::string command
        = std::string("/usr/bin/python3 ") + KB_ASK_ANCHOR + " " + KB_ASK_SUPPORT_SET + " " + split;
    std::printf("%-18s ", "jieba + BM25");
    std::fflush(stdout);
    if (std::system(command.c_str()) != 0)
        std::printf("(the anchor failed: python3-jieba missing?)\n");
}

int main()
{
    std::ifstream file(KB_ASK_SET);
    const Json set = Json::parse(file);
    quality_on_labelled_chats(set);
    // Tuning looks at the tuning half (KB_ASK_SPLIT=tune); the figures are the test half's.
    const char* split_env = std::getenv("KB_ASK_SPLIT");
    const std::string split = split_env ? split_env : "test";
    std::ifstream support_file(KB_ASK_SUPPORT_SET);
    quality_on_labelled_chats(Json::parse(support_file), split);
    anchor_on_support_chats(split);
    time_on_large_shop_vault(set);
    time_on_dense_vault();
    return 0;
}
