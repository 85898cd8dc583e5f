/*
 * Helpers for the knowledge-base tests: they build and remove a throwaway vault, produce expected
 * values and readable failure text, set file times, and run a command-line program to collect its
 * exit code and output.
 */
#include "kb_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ostream>

#include <QProcess>
#include <QProcessEnvironment>

namespace quillet::kb {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UpdateCounts.
void PrintTo(const UpdateCounts& counts, std::ostream* out)
{
    *out << "{added " << counts.added << ", deleted " << counts.deleted << ", skipped " << counts.skipped
         << ", set aside \"" << counts.set_aside << "\"}";
}

UpdateCounts counts(std::int64_t added, std::int64_t deleted, std::int64_t skipped)
{
    UpdateCounts expected;
    expected.added = added;
    expected.deleted = deleted;
    expected.skipped = skipped;
    return expected;
}

}  // namespace quillet::kb

namespace quillet::kb::testing {

TempVault::TempVault()
{
    // Indexing throws when the vault is not a directory, so it must exist even before the first
    // note.
    std::filesystem::create_directories(vault);
}

TempVault::~TempVault()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor; a vault
    // the test already deleted is no error.
    std::error_code ec;
    std::filesystem::remove_all(vault, ec);
}

std::filesystem::path TempVault::note(const std::string& relative, const std::string& text) const
{
    return home.write("vault/" + relative, text);
}

void set_mtime(const std::filesystem::path& file, long seconds, long nanoseconds)
{
    // The first entry is the access time, the second the modification time.
    const struct timespec times[2] = { { seconds, nanoseconds }, { seconds, nanoseconds } };
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

std::vector<std::string> titles_of(const std::vector<SearchResult>& hits)
{
    std::vector<std::string> titles;
    for (const SearchResult& hit : hits)
        titles.push_back(hit.title);
    return titles;
}

ToolRun run_tool(
    const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const std::string& entry : env) {
        // Only the first "=" splits, so "A=b=c" sets A to "b=c".
        const auto eq = entry.find('=');
        environment.insert(
            QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    process.setProcessEnvironment(environment);
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    process.start(QString::fromStdString(program), arguments);
    process.waitForFinished(60000);
    ToolRun run;
    // A crashed program has no usable exit code; -1 marks it.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace quillet::kb::testing
