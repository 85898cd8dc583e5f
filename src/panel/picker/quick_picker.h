// The quick picker: a small window by the pointer with one search field over every phrase of
// every group (text, full pinyin, initials, one typo forgiven). Arrows move, Return sends the
// chosen phrase to the current target, Escape closes and gives the focus back to the chat
// program. The most sent phrases come first among equal matches.
#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "im_clients/base.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_stats.h"

class QLineEdit;
class QListWidget;

namespace quillet::panel {

class PhraseLibrary;
class SendPipeline;

// The most hits the list shows.
inline constexpr std::size_t PICKER_RESULTS = 50;

class QuickPicker : public QWidget {
    Q_OBJECT
public:
    using Target = std::function<std::optional<im::DiscoveredClient>()>;
    // The counts order the hits, and each successful send from the picker is counted.
    QuickPicker(PhraseLibrary& library, SendPipeline& sends, phrases::PhraseStats& stats, Target target);

    // Shows the picker by the pointer with an empty query over the library as it is now.
    void open();
    // Hides it and hands the focus back to the target's program.
    void dismiss();
    // Sends the chosen hit, if any, and closes.
    void send_current();

    QLineEdit* field() const { return field_; }
    QListWidget* results() const { return results_; }
    // The hit shown in each row of the list, in order.
    const std::vector<phrases::SearchHit>& hits() const { return hits_; }
    const phrases::PhraseIndex& index() const { return index_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_hits();
    void move_by_pointer();

    PhraseLibrary& library_;
    SendPipeline& sends_;
    phrases::PhraseStats& stats_;
    Target target_;
    phrases::PhraseIndex index_;
    std::vector<phrases::SearchHit> hits_;
    QLineEdit* field_;
    QListWidget* results_;
};

}  // namespace quillet::panel
