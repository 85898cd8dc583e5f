#include "kb/index/note_indexer.h"

#include "common/text.h"
#include "kb/notes/frontmatter.h"
#include "kb/notes/note_file.h"

namespace quillet::kb {

namespace {

const MetaValue* find(const FrontMatter& fm, const std::string& key)
{
    const auto it = fm.meta.find(key);
    return it == fm.meta.end() ? nullptr : &it->second;
}

}  // namespace

NoteRow note_row(const std::string& path, std::string_view bytes)
{
    // Parsing the raw bytes and repairing only what is stored gives the same columns as
    // repairing the whole note first, without a pass over a note of many megabytes.
    const FrontMatter fm = parse_frontmatter(bytes);
    NoteRow row;
    // A bracketed title or scenario keeps the text as written: "[重要] 退款" is a title, not a list.
    const MetaValue* title = find(fm, "title");
    row.title = title ? to_valid_utf8(title->text) : file_stem(path);
    if (const MetaValue* scenario = find(fm, "scenario"))
        row.scenario = to_valid_utf8(scenario->text);
    if (const MetaValue* tags = find(fm, "tags"))
        row.tags = to_valid_utf8(tags->items ? text::join(*tags->items, " ") : tags->text);
    row.body = to_valid_utf8(text::prefix(fm.body, BODY_CHARS));
    return row;
}

NoteIndexer::NoteIndexer(Database& db, bool fresh)
    : db_(db)
    , fresh_(fresh)
    , insert_fts_(db.prepare("INSERT INTO kb_fts (path, title, tags, scenario, body) VALUES (?, ?, ?, ?, ?)"))
    , insert_meta_(db.prepare("INSERT OR REPLACE INTO kb_meta (path, mtime, fts_rowid) VALUES (?, ?, ?)"))
    , find_fts_rowid_(db.prepare("SELECT fts_rowid FROM kb_meta WHERE path = ?"))
    , delete_fts_(db.prepare("DELETE FROM kb_fts WHERE rowid = ?"))
    , delete_fts_by_path_(db.prepare("DELETE FROM kb_fts WHERE path = ?"))
    , delete_meta_(db.prepare("DELETE FROM kb_meta WHERE path = ?"))
{
}

bool NoteIndexer::index_file(const VaultNote& note)
{
    const std::optional<NoteFile> file = read_note(note);
    if (!file)
        return false;
    const NoteRow row = note_row(note.path, file->bytes);
    if (!fresh_)
        drop_fts_rows(note.path);
    insert_fts_.bind(1, note.path)
        .bind(2, row.title)
        .bind(3, row.tags)
        .bind(4, row.scenario)
        .bind(5, row.body);
    insert_fts_.run();
    insert_meta_.bind(1, note.path).bind(2, file->mtime).bind(3, db_.last_insert_rowid()).run();
    return true;
}

void NoteIndexer::remove(const std::string& path)
{
    drop_fts_rows(path);
    delete_meta_.bind(1, path).run();
}

void NoteIndexer::drop_fts_rows(const std::string& path)
{
    find_fts_rowid_.bind(1, path);
    const bool stored = find_fts_rowid_.step();
    const bool known = stored && !find_fts_rowid_.is_null(0);
    const std::int64_t rowid = known ? find_fts_rowid_.integer(0) : 0;
    find_fts_rowid_.reset();
    if (known)
        delete_fts_.bind(1, rowid).run();
    else if (stored)
        delete_fts_by_path_.bind(1, path).run();  // stored by an older writer: one scan for this note
}

}  // namespace quillet::kb
