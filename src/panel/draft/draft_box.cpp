#include "panel/draft/draft_box.h"

#include <algorithm>

#include <QMimeData>
#include <QTextCursor>

namespace quillet::panel {

namespace {

// The UTF-16 length of the first `count` code points of `text` (all of it when shorter).
qsizetype units_of_first(const QString& text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype points = 0; points < count && units < text.size(); ++points)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

qsizetype code_points(const QString& text)
{
    return text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

qsizetype longest_run(const QString& text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

DraftBox::DraftBox(std::function<void()> on_cut)
    : on_cut_(std::move(on_cut))
{
    // First of the box's listeners, so that the draft's handlers see the text already bounded.
    connect(this, &QPlainTextEdit::textChanged, this, &DraftBox::fit);
}

void DraftBox::set_text(const QString& text)
{
    const qsizetype kept = units_of_first(text, MAX_CHARS);
    wrap_for(text.left(kept));
    setPlainText(text.left(kept));
    if (kept < text.size())
        on_cut_();
}

void DraftBox::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    const QString text = source->text();
    const qsizetype selected = code_points(textCursor().selectedText());
    const qsizetype room = std::max<qsizetype>(0, MAX_CHARS - code_points(toPlainText()) + selected);
    const QString kept = text.left(units_of_first(text, room));
    // Decided before the text goes in: the insert lays the line out at once.
    if (longest_run(kept) > LONG_RUN)
        setWordWrapMode(QTextOption::WrapAnywhere);
    insertPlainText(kept);
    if (kept.size() < text.size())
        on_cut_();
}

void DraftBox::fit()
{
    if (fitting_)
        return;
    fitting_ = true;
    const QString text = toPlainText();
    const qsizetype kept = units_of_first(text, MAX_CHARS);
    if (kept < text.size()) {
        QTextCursor cut(document());
        cut.setPosition(static_cast<int>(kept));
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        on_cut_();
    }
    wrap_for(toPlainText());
    fitting_ = false;
}

void DraftBox::wrap_for(const QString& text)
{
    const QTextOption::WrapMode mode = longest_run(text) > LONG_RUN
        ? QTextOption::WrapAnywhere
        : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

}  // namespace quillet::panel
