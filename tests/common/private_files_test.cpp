/*
 * Checks that user data can be read by its owner alone. make_private takes rights away from an
 * existing file or folder, write_file_atomic creates files that are private from the start, and
 * make_user_data_private does this for the whole data folder. The tests set a known mode first,
 * run one of these and read the mode back from the file system.
 */
#include "common/private_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/config.h"
#include "common/paths.h"
#include "support/temp_home.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using quillet::testing::TempHome;

// Permission bits of the path itself, without the file type. lstat does not follow a link, and a
// path that cannot be examined gives 0, which the tests below use as the mode of a missing file.
unsigned mode_of(const fs::path& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(PrivateFiles, TakesTheGroupsAndOthersRightsOffFilesAndFolders)
{
    TempHome home;
    struct Case {
        const char* name;
        bool folder;
        unsigned before;
        unsigned after;
    };
    // Rights are taken away but not added: 0644 loses the bits of group and others and becomes
    // 0600, while 0400 stays as it is and does not gain the owner's write bit.
    const Case cases[] = {
        { "a file readable to all", false, 0644, 0600 },
        { "a file writable to all", false, 0666, 0600 },
        { "a file already private", false, 0400, 0400 },
        { "a folder open to all", true, 0755, 0700 },
        { "a folder writable to all", true, 0777, 0700 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = home.root() / std::to_string(n++);
        if (c.folder)
            fs::create_directory(path);
        else
            home.write(path.filename(), "x");
        // The mode is set explicitly because the umask of the test run affects what creation
        // gives.
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        make_private(path);
        EXPECT_EQ(mode_of(path), c.after);
    }
}

TEST(PrivateFiles, LeavesLinksAndMissingPathsAlone)
{
    TempHome home;
    const fs::path target = home.write("target", "x");
    ::chmod(target.c_str(), 0644);
    fs::create_symlink(target, home.root() / "link");
    make_private(home.root() / "link");
    make_private(home.root() / "missing");
    // chmod follows links, so a make_private that did not check for one would have turned the
    // target's 0644 into 0600.
    EXPECT_EQ(mode_of(target), 0644u);
    EXPECT_FALSE(fs::exists(home.root() / "missing"));
}

TEST(PrivateFiles, WrittenFilesAreTheOwnersAloneAlsoWhenTheyReplaceAReadableOne)
{
    TempHome home;
    const fs::path fresh = home.root() / "fresh.json";
    write_file_atomic(fresh, "{}");
    EXPECT_EQ(mode_of(fresh), 0600u);

    const fs::path old = home.write("old.json", "{}");
    ::chmod(old.c_str(), 0644);
    // The target is replaced by a new file, and its mode must come from that file and not from the
    // readable one it replaces.
    write_file_atomic(old, "{\"a\": 1}");
    EXPECT_EQ(mode_of(old), 0600u);
}

TEST(PrivateFiles, TheDataFolderAndItsFilesAreMadePrivateAtStart)
{
    for (const bool existing : { false, true }) {
        SCOPED_TRACE(existing ? "a readable folder of an older version" : "no folder yet");
        TempHome home;
        // Starts from the current locations and changes just the packaged flag and the data
        // folder.
        paths::Locations loc = paths::current();
        loc.packaged = true;
        loc.app_support_dir = home.root() / "share" / "Quilldesk";
        paths::set_current(loc);
        // These paths are derived from the current locations, so they must be asked for after
        // set_current.
        const fs::path files[] = { paths::config_file(), paths::data_file(), paths::draft_diff_file(),
            paths::client_profiles_file() };
        if (existing) {
            fs::create_directories(loc.app_support_dir);
            ::chmod(loc.app_support_dir.c_str(), 0755);
            for (const fs::path& file : files) {
                home.write(fs::relative(file, home.root()), "{}");
                ::chmod(file.c_str(), 0644);
            }
        }
        paths::make_user_data_private();
        // The folder is private in both rounds; in the first one it did not exist, so the call has
        // to create it.
        EXPECT_EQ(mode_of(loc.app_support_dir), 0700u);
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            // Files that were missing must stay missing: the call tightens what is there and does
            // not create empty ones.
            EXPECT_EQ(fs::exists(file), existing);
            EXPECT_EQ(mode_of(file), existing ? 0600u : 0u);
        }
        EXPECT_EQ(mode_of(home.root() / "share"), 0755u & ~static_cast<unsigned>(::umask(::umask(0))));
    }
}

}  // namespace
}  // namespace quillet
