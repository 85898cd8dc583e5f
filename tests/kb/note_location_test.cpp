/*
 * Builds a vault surrounded by files, folders and links, then asks for the real path of one
 * candidate after another. A candidate counts only if it resolves to a regular file below the
 * resolved vault; otherwise the answer is empty. Both sides must be resolved, since either may be
 * given through a link.
 */
#include "kb/notes/note_location.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "kb_test_support.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using testing::TempVault;

TEST(NoteLocation, OnlyRegularFilesWhoseRealPathLiesInsideTheVaultAreFound)
{
    TempVault v;
    const fs::path root = v.home.root();
    const fs::path inside = v.note("售后/退款.md", "退款");
    v.home.write("secret.md", "不在知识库里");
    // The folder name begins with the vault's own name, so comparing plain text prefixes would
    // wrongly accept it.
    v.home.write("vault-old/a.md", "旁边的文件夹");
    fs::create_symlink(root / "secret.md", fs::path(v.vault) / "leads-out.md");
    fs::create_symlink(inside, fs::path(v.vault) / "leads-in.md");
    // A folder with a note's extension shows that the file type decides, not the name.
    fs::create_directories(fs::path(v.vault) / "folder.md");
    // The vault itself reached through a link: its notes are inside all the same.
    fs::create_symlink(v.vault, root / "vault-link");
    // Different spellings of the same note must all give this one canonical path.
    const std::string real = fs::canonical(inside).string();

    const struct {
        const char* name;
        std::string note;
        std::string vault;
        std::optional<std::string> real;
    } cases[] = {
        { "a note", inside.string(), v.vault, real },
        { "a note through a link to the vault", (root / "vault-link/售后/退款.md").string(), v.vault, real },
        { "a note of a vault given through a link", inside.string(), (root / "vault-link").string(), real },
        { "a link to a note inside", (fs::path(v.vault) / "leads-in.md").string(), v.vault, real },
        { "a link that leads out", (fs::path(v.vault) / "leads-out.md").string(), v.vault, std::nullopt },
        { "dot-dot out of the vault", v.vault + "/../secret.md", v.vault, std::nullopt },
        { "a sibling folder sharing the name's start", (root / "vault-old/a.md").string(), v.vault,
            std::nullopt },
        { "a missing note", v.vault + "/gone.md", v.vault, std::nullopt },
        { "a folder", (fs::path(v.vault) / "folder.md").string(), v.vault, std::nullopt },
        { "the vault itself", v.vault, v.vault, std::nullopt },
        { "a missing vault", inside.string(), (root / "nowhere").string(), std::nullopt },
        { "no vault", inside.string(), "", std::nullopt },
    };
    // The function reports a missing note or vault as an empty result, so a throw would fail the
    // test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(real_note_path(c.note, c.vault), c.real);
    }
}

}  // namespace
}  // namespace quillet::kb
