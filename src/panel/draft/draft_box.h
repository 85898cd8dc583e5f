// The draft box: a plain text box that bounds its text and breaks a long unbroken run anywhere.
// Laid out at word boundaries such a run costs time growing with its square (200,000 letters:
// two seconds a keystroke), and a draft far longer than any chat message is no draft.
#pragma once

#include <functional>

#include <QPlainTextEdit>

namespace quillet::panel {

class DraftBox : public QPlainTextEdit {
public:
    // Most characters (code points) a draft holds.
    static constexpr qsizetype MAX_CHARS = 100000;
    // A run without white space longer than this is broken anywhere, not at word boundaries.
    static constexpr qsizetype LONG_RUN = 1000;

    // `on_cut` hears that text past the bound was left out.
    explicit DraftBox(std::function<void()> on_cut);

    // Replaces the whole text, bounded, laid out in the mode it needs from the start.
    void set_text(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void fit();
    void wrap_for(const QString& text);

    std::function<void()> on_cut_;
    bool fitting_ = false;
};

}  // namespace quillet::panel
