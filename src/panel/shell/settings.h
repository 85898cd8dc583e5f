// The panel's configuration in memory: typed reads of the keys the panel uses, and writes that
// merge into config.json, so that a writer of a few keys never drops what another one stored.
#pragma once

#include <string>

#include <QString>

#include "common/json.h"
#include "phrases/template_vars.h"
#include "runner/ai_reply_config.h"

namespace quillet::panel {

class Settings {
public:
    // Loaded from config.json.
    Settings();
    explicit Settings(Json values);

    // The whole mapping, keys the panel does not know included.
    const Json& values() const { return values_; }
    // Replaces the mapping by what config.json holds now; the density of this run stays.
    void reload();

    // Copies `keys` into memory, so that readers see them at once, and merges them into
    // config.json. False when the file could not be written, with `error` saying why.
    bool save(const Json& keys, QString* error = nullptr);
    // Merges the whole mapping into config.json; false when the file could not be written.
    bool save();

    // "comfortable" or "compact": "density" at start, "comfortable" when it is no text.
    const QString& density() const { return density_; }
    // In effect for this run whether or not the whole mapping could be saved with it.
    void set_density(const QString& density);

    // "draft_text", "" when missing or no text.
    QString draft_text() const;

    // The settings of one AI request with the knowledge keys copied in.
    runner::AIReplyConfig reply_config() const;
    // "kb_vault_path" and "kb_scope", "" when missing or no text.
    std::string kb_vault_path() const;
    std::string kb_scope() const;
    // In memory only, as a change that has not been saved yet.
    void set_kb_vault_path(const std::string& path);
    void set_kb_mode(const std::string& mode);

    // "donation_profile", null when missing.
    Json donation_profile() const;

    // "template_values": the value the agent gave each variable last, for the next form.
    phrases::TemplateValues template_values() const;
    // Merges the values in and stores them; false when the file cannot be written.
    bool remember_template_values(const phrases::TemplateValues& values);

private:
    std::string text(const char* key, const char* fallback = "") const;

    Json values_;
    QString density_;
};

}  // namespace quillet::panel
