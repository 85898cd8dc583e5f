// The phrase view's shortcuts and its sends: ⌘1 to ⌘9 for the visible phrases, ⌘Return for the
// custom message, ⌘F and Escape for the search. ⌘ is Ctrl on this platform.
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

#include "common/text.h"
#include "panel/phrases/phrase_list_model.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/panel_app.h"
#include "panel/shell/send_pipeline.h"

namespace quillet::panel {

namespace {

void bind(QWidget* window, QKeyCombination keys, std::function<void()> action)
{
    auto* shortcut = new QShortcut(QKeySequence(keys), window);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
}

}  // namespace

void bind_phrase_shortcuts(QWidget* window, PanelApp& app)
{
    const auto focus_search = [&app] { app.phrase_view().focus_search(); };
    const auto send_custom = [&app] { app.phrase_view().send_custom(); };
    bind(window, Qt::CTRL | Qt::Key_F, focus_search);
    bind(window, Qt::CTRL | Qt::SHIFT | Qt::Key_F, focus_search);
    bind(window, Qt::CTRL | Qt::Key_Return, send_custom);
    bind(window, Qt::CTRL | Qt::Key_Enter, send_custom);
    bind(window, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter), send_custom);
    bind(window, QKeyCombination(Qt::Key_Escape), [&app] {
        // The draft view hides the search: Escape there neither builds the phrase view nor moves
        // the focus into a field nobody sees.
        if (app.mode() != QLatin1StringView("ai"))
            app.phrase_view().clear_search();
    });
    for (int n = 1; n <= 9; ++n)
        bind(window, Qt::CTRL | Qt::Key(Qt::Key_0 + n),
            [&app, n] { app.phrase_view().send_visible_phrase(n); });
}

void PhraseView::do_send(const Json& phrase)
{
    app_.send_pipeline().do_send(phrase);
}

void PhraseView::send_visible_phrase(int n)
{
    if (n >= 1 && n <= cards_->size())
        do_send(cards_->row(n - 1).phrase);
}

void PhraseView::send_custom()
{
    const std::string message = text::trim(custom_input_->toPlainText().toStdString());
    if (message.empty()) {
        app_.notices().show_warning(QStringLiteral("请输入消息内容"));
        return;
    }
    app_.send_pipeline().do_send(Json(message), [this] { custom_input_->clear(); });
}

}  // namespace quillet::panel
