// The phrase view's shortcuts and its sends: Ctrl+1 to Ctrl+9 for the visible phrases, Ctrl+Return
// for the custom message, Ctrl+F and Escape for the search. Qt's Ctrl is ⌘ on macOS, so the same
// bindings give the ⌘ shortcuts there.
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

#include "common/text.h"
#include "panel/notices/notices.h"
#include "panel/phrases/phrase_list_model.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/send_pipeline.h"

namespace quillet::panel {

namespace {

void bind(QWidget* window, QKeyCombination keys, std::function<void()> action)
{
    // The window owns the shortcut and is also the connection's context, so both end with it.
    auto* shortcut = new QShortcut(QKeySequence(keys), window);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
}

}  // namespace

void bind_phrase_shortcuts(
    QWidget* window, std::function<PhraseView&()> view, std::function<bool()> view_shown)
{
    const auto focus_search = [view] { view().focus_search(); };
    const auto send_custom = [view] { view().send_custom(); };
    bind(window, Qt::CTRL | Qt::Key_F, focus_search);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_F, focus_search);
    bind(window, Qt::CTRL | Qt::Key_Return, send_custom);
    bind(window, Qt::CTRL | Qt::Key_Enter, send_custom);
    bind(window, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter), send_custom);
    bind(window, QKeyCombination(Qt::Key_Escape), [view, view_shown] {
        // The draft view hides the search: Escape there neither builds the phrase view nor moves
        // the focus into a field nobody sees.
        if (view_shown())
            view().clear_search();
    });
    for (int n = 1; n <= 9; ++n)
        bind(window, Qt::CTRL | Qt::Key(Qt::Key_0 + n), [view, n] { view().send_visible_phrase(n); });
}

void PhraseView::do_send(const Json& phrase)
{
    sends_.do_send(phrase);
}

void PhraseView::send_visible_phrase(int n)
{
    // n counts from 1 and rows from 0; with five cards shown, 6 to 9 do nothing.
    if (n >= 1 && n <= cards_->size())
        do_send(cards_->row(n - 1).phrase);
}

void PhraseView::send_custom()
{
    const std::string message = text::trim(custom_input_->toPlainText().toStdString());
    if (message.empty()) {
        notices_.show_warning(QStringLiteral("请输入消息内容"));
        return;
    }
    sends_.do_send(Json(message), [this] { custom_input_->clear(); });
}

}  // namespace quillet::panel
