// The vault index on synthetic vaults of 10,000 and 50,000 notes (searches: 1,000 and 10,000):
// full rebuild against the floor of inserting the same rows into a bare FTS5 trigram table, an
// update of an unchanged vault against stat-ing its notes, an update after touching 10 notes
// against that plus replacing their rows in a bare table, and searches against SQLite's own
// time for the same statement. The updates are also set against a second floor that lists every
// folder as well, which no update can skip: it finds the notes added and removed. The floors
// run on one thread, the update's walk on several: the updates report the CPU time of every
// thread (`cpu_ms`) beside their wall time.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "kb/index/index_db.h"
#include "kb/index/note_indexer.h"
#include "kb/index/vault_walk.h"
#include "kb/notes/note_file.h"
#include "kb/search/kb_search.h"
#include "kb_bench_vault.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace quillet::kb;
using quillet::bench::SyntheticVault;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The CPU time of every thread of the process, the walk's workers included.
double process_cpu_seconds()
{
    struct timespec now { };
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The wall and CPU times of the updates a benchmark makes.
struct UpdateTimes {
    std::vector<double> wall;
    std::vector<double> cpu;

    UpdateCounts update(const SyntheticVault& v)
    {
        const auto start = Clock::now();
        const double cpu_start = process_cpu_seconds();
        const UpdateCounts counts = update_index(v.vault(), v.db());
        cpu.push_back(process_cpu_seconds() - cpu_start);
        wall.push_back(seconds_since(start));
        return counts;
    }

    // The medians, each against a floor of wall time: one stat per note, or every folder listed too.
    void report(benchmark::State& state, const std::vector<double>& floors,
        const std::vector<double>& list_floors) const
    {
        state.counters["median_ms"] = median(wall) * 1000;
        state.counters["cpu_ms"] = median(cpu) * 1000;
        state.counters["floor_ms"] = median(floors) * 1000;
        state.counters["ratio"] = median(wall) / median(floors);
        state.counters["list_floor_ms"] = median(list_floors) * 1000;
        state.counters["ratio_list"] = median(wall) / median(list_floors);
    }
};

// One vault per size, built on first use and kept for every benchmark of that size.
SyntheticVault& vault_of(int notes)
{
    static std::map<int, std::unique_ptr<SyntheticVault>> vaults;
    auto& slot = vaults[notes];
    if (!slot) {
        slot = std::make_unique<SyntheticVault>(notes);
        rebuild_index(slot->vault(), slot->db());
    }
    return *slot;
}

void remove_database(const std::string& db)
{
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(db + suffix);
}

// The floor: the same rows, already in memory, into a bare FTS5 trigram table of a fresh
// database, in one transaction, the connection closed as the rebuild closes its own.
double floor_seconds(const SyntheticVault& v, const std::vector<std::pair<std::string, NoteRow>>& rows)
{
    remove_database(v.floor_db());
    const auto start = Clock::now();
    {
        Database db(v.floor_db(), true);
        db.exec("PRAGMA journal_mode=WAL");
        db.exec("CREATE VIRTUAL TABLE bare USING fts5(path UNINDEXED, title, tags, scenario, body, "
                "tokenize='trigram')");
        db.exec("BEGIN");
        Statement insert = db.prepare("INSERT INTO bare VALUES (?, ?, ?, ?, ?)");
        for (const auto& [path, row] : rows)
            insert.bind(1, path)
                .bind(2, row.title)
                .bind(3, row.tags)
                .bind(4, row.scenario)
                .bind(5, row.body)
                .run();
        db.exec("COMMIT");
    }
    return seconds_since(start);
}

void BM_FullRebuild(benchmark::State& state)
{
    SyntheticVault& v = vault_of(static_cast<int>(state.range(0)));
    std::vector<std::pair<std::string, NoteRow>> rows;
    walk_vault(v.vault(), [&](const VaultNote& note) {
        rows.emplace_back(note.path, note_row(note.path, read_note(note)->bytes));
    });
    std::vector<double> rebuilds;
    std::vector<double> floors;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(rebuild_index(v.vault(), v.db()));
        rebuilds.push_back(seconds_since(start));
        state.SetIterationTime(rebuilds.back());
        floors.push_back(floor_seconds(v, rows));
    }
    state.counters["median_ms"] = median(rebuilds) * 1000;
    state.counters["floor_ms"] = median(floors) * 1000;
    state.counters["ratio"] = median(rebuilds) / median(floors);
}
BENCHMARK(BM_FullRebuild)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor of an unchanged update: one stat per note, each relative to its open folder.
double stat_floor_seconds(const SyntheticVault& v)
{
    std::vector<int> folders;
    for (std::size_t f = 0; f * 100 < v.notes().size(); ++f)
        folders.push_back(::open((v.vault() + "/f" + std::to_string(f)).c_str(), O_RDONLY | O_DIRECTORY));
    const auto start = Clock::now();
    struct stat st { };
    for (std::size_t i = 0; i < v.notes().size(); ++i) {
        const std::string name = "note-" + std::to_string(i) + ".md";
        benchmark::DoNotOptimize(::fstatat(folders[i / 100], name.c_str(), &st, 0));
    }
    const double seconds = seconds_since(start);
    for (const int fd : folders)
        ::close(fd);
    return seconds;
}

// The floor of an unchanged update that also finds new and removed notes: every folder listed,
// and one stat per note it lists, relative to the open folder.
double list_and_stat_floor_seconds(const SyntheticVault& v)
{
    const auto start = Clock::now();
    struct stat st { };
    for (std::size_t f = 0; f * 100 < v.notes().size(); ++f) {
        DIR* dir = ::opendir((v.vault() + "/f" + std::to_string(f)).c_str());
        while (const dirent* entry = ::readdir(dir)) {
            if (std::string_view(entry->d_name).ends_with(".md"))
                benchmark::DoNotOptimize(::fstatat(::dirfd(dir), entry->d_name, &st, 0));
        }
        ::closedir(dir);
    }
    return seconds_since(start);
}

void BM_UpdateUnchanged(benchmark::State& state)
{
    SyntheticVault& v = vault_of(static_cast<int>(state.range(0)));
    rebuild_index(v.vault(), v.db());
    UpdateTimes times;
    std::vector<double> floors;
    std::vector<double> list_floors;
    for (auto _ : state) {
        const UpdateCounts counts = times.update(v);
        if (counts.added != 0 || counts.deleted != 0) {
            state.SkipWithError("the vault changed");
            break;
        }
        state.PauseTiming();
        floors.push_back(stat_floor_seconds(v));
        list_floors.push_back(list_and_stat_floor_seconds(v));
        state.ResumeTiming();
    }
    times.report(state, floors, list_floors);
}
BENCHMARK(BM_UpdateUnchanged)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A bare FTS5 trigram table holding every note of the vault, note i at rowid i + 1.
void fill_bare_table(const SyntheticVault& v, const std::string& db_path)
{
    remove_database(db_path);
    Database db(db_path, true);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("CREATE VIRTUAL TABLE bare USING fts5(path UNINDEXED, title, tags, scenario, body, "
            "tokenize='trigram')");
    db.exec("BEGIN");
    Statement insert
        = db.prepare("INSERT INTO bare (rowid, path, title, tags, scenario, body) VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < v.notes().size(); ++i) {
        const std::string& path = v.notes()[i];
        const NoteRow row = note_row(path, file_bytes(path));
        insert.bind(1, static_cast<std::int64_t>(i + 1)).bind(2, path).bind(3, row.title).bind(4, row.tags);
        insert.bind(5, row.scenario).bind(6, row.body).run();
    }
    db.exec("COMMIT");
}

// The floor of re-indexing the touched notes: reading each and replacing its row of the bare
// table by rowid, in one transaction on a connection opened for it.
double reindex_floor_seconds(
    const std::string& db_path, const SyntheticVault& v, const std::vector<std::size_t>& touched)
{
    const auto start = Clock::now();
    {
        Database db(db_path, false);
        db.exec("BEGIN IMMEDIATE");
        Statement remove = db.prepare("DELETE FROM bare WHERE rowid = ?");
        Statement insert = db.prepare(
            "INSERT INTO bare (rowid, path, title, tags, scenario, body) VALUES (?, ?, ?, ?, ?, ?)");
        for (const std::size_t i : touched) {
            const std::string& path = v.notes()[i];
            const NoteRow row = note_row(path, file_bytes(path));
            const auto rowid = static_cast<std::int64_t>(i + 1);
            remove.bind(1, rowid).run();
            insert.bind(1, rowid).bind(2, path).bind(3, row.title).bind(4, row.tags);
            insert.bind(5, row.scenario).bind(6, row.body).run();
        }
        db.exec("COMMIT");
    }
    return seconds_since(start);
}

void BM_UpdateAfterTouching10(benchmark::State& state)
{
    SyntheticVault& v = vault_of(static_cast<int>(state.range(0)));
    rebuild_index(v.vault(), v.db());
    const std::string bare_db = v.floor_db() + ".touched";
    fill_bare_table(v, bare_db);
    UpdateTimes times;
    std::vector<double> floors;
    std::vector<double> list_floors;
    // Kept across the runs the library makes of this function, so that every round sets times
    // that no earlier rebuild stored.
    static long round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        std::vector<std::size_t> touched;
        for (std::size_t i = 0; i < 10; ++i) {
            touched.push_back((static_cast<std::size_t>(round) * 10 + i) * 37 % v.notes().size());
            const std::string& note = v.notes()[touched.back()];
            const struct timespec times_to_set[2] = { { 1700000000 + round, 0 }, { 1700000000 + round, 0 } };
            if (::utimensat(AT_FDCWD, note.c_str(), times_to_set, 0) != 0)
                std::perror(note.c_str());
        }
        state.ResumeTiming();
        const UpdateCounts counts = times.update(v);
        if (counts.added != 10) {
            state.SkipWithError(
                ("re-indexed " + std::to_string(counts.added) + " of 10 touched notes").c_str());
            break;
        }
        state.PauseTiming();
        const double reindex_floor = reindex_floor_seconds(bare_db, v, touched);
        floors.push_back(stat_floor_seconds(v) + reindex_floor);
        list_floors.push_back(list_and_stat_floor_seconds(v) + reindex_floor);
        state.ResumeTiming();
    }
    remove_database(bare_db);
    times.report(state, floors, list_floors);
}
BENCHMARK(BM_UpdateAfterTouching10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The statement search() runs for a query of one word, through SQLite's own interface.
const char* statement_for(bool long_word)
{
    return long_word ? "SELECT path, title, scenario, tags, snippet(kb_fts, 4, '[', ']', '...', 10), rank"
                       " FROM kb_fts WHERE kb_fts MATCH ? ORDER BY rank LIMIT 15"
                     : "SELECT path, title, scenario, tags, body FROM kb_fts WHERE title LIKE ?1"
                       " OR tags LIKE ?1 OR scenario LIKE ?1 OR body LIKE ?1 LIMIT 15";
}

void step_all(sqlite3_stmt* statement, const std::string& parameter)
{
    sqlite3_bind_text(statement, 1, parameter.data(), static_cast<int>(parameter.size()), SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 4));
    sqlite3_reset(statement);
}

// search() against SQLite doing the same work with its own interface: opening a connection
// (every search opens its own), preparing, stepping and closing. The statement alone on a
// connection kept open is reported too, to show what a connection costs.
void BM_Search(benchmark::State& state)
{
    SyntheticVault& v = vault_of(static_cast<int>(state.range(0)));
    const bool long_word = state.range(1) == 4;
    const std::string query = long_word ? "退款流程" : "退款";
    const std::string parameter = long_word ? "\"" + query + "\"" : "%" + query + "%";
    sqlite3* kept = nullptr;
    sqlite3_open_v2(v.db().c_str(), &kept, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(kept, statement_for(long_word), -1, &prepared, nullptr);

    std::vector<double> search_times;
    std::vector<double> sqlite_times;
    std::vector<double> statement_times;
    for (auto _ : state) {
        auto start = Clock::now();
        const auto hits = search(query, v.vault(), 15, v.db());
        search_times.push_back(seconds_since(start));
        state.SetIterationTime(search_times.back());
        if (hits.size() != 15) {
            state.SkipWithError("expected 15 hits");
            break;
        }

        start = Clock::now();
        sqlite3* db = nullptr;
        sqlite3_open_v2(v.db().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, statement_for(long_word), -1, &statement, nullptr);
        step_all(statement, parameter);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        sqlite_times.push_back(seconds_since(start));

        start = Clock::now();
        step_all(prepared, parameter);
        statement_times.push_back(seconds_since(start));
    }
    sqlite3_finalize(prepared);
    sqlite3_close(kept);
    state.counters["search_median_us"] = median(search_times) * 1e6;
    state.counters["sqlite_median_us"] = median(sqlite_times) * 1e6;
    state.counters["overhead_us"] = (median(search_times) - median(sqlite_times)) * 1e6;
    state.counters["statement_only_us"] = median(statement_times) * 1e6;
}
BENCHMARK(BM_Search)
    ->ArgsProduct({ { 1000, 10000 }, { 4, 2 } })
    ->ArgNames({ "notes", "chars" })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
