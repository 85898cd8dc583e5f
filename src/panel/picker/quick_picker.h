// The quick picker: a small window by the pointer with one search field over every phrase of
// every group (text, full pinyin, initials, one typo forgiven). Arrows move, Return sends the
// chosen phrase to the current target, Escape closes and gives the focus back to the chat
// program.
#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "im_clients/base.h"
#include "phrases/phrase_search.h"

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
    // `uses` counts a phrase's sends for the order; none counts nothing.
    using Uses = std::function<int(const phrases::SearchEntry&)>;
    QuickPicker(PhraseLibrary& library, SendPipeline& sends, Target target, Uses uses = {});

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
    Target target_;
    Uses uses_;
    phrases::PhraseIndex index_;
    std::vector<phrases::SearchHit> hits_;
    QLineEdit* field_;
    QListWidget* results_;
};

}  // namespace quillet::panel
