// The vault notes a draft was grounded on, under the source caption: their titles in rank
// order, each opening its note with the desktop's handler — only a note that really lies in
// the vault, links followed, since the index may be older than the folder.
#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "kb/search/search_result.h"

namespace quillet::panel {

class Notices;
class PanelButton;

class GroundingNotes : public QWidget {
public:
    // The first titles stand in the row; the rest are in the menu of its last line.
    static constexpr int SHOWN_NOTES = 3;

    explicit GroundingNotes(Notices& notices, QWidget* parent = nullptr);

    // Names `notes`, found in `vault`; with none the row hides.
    void show_notes(const std::vector<kb::SearchResult>& notes, const std::string& vault);
    void clear();
    // Opens the note at `path` as a file address, or says why it cannot.
    void open_note(const std::string& path) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_more(PanelButton* anchor) const;
    void elide_titles();

    Notices& notices_;
    std::vector<kb::SearchResult> notes_;
    std::string vault_;
    std::vector<std::pair<PanelButton*, QString>> lines_;  // each with its whole text
};

}  // namespace quillet::panel
