#include "panel/notices/menu_frame.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "panel/look/fonts.h"
#include "panel/look/layout_helpers.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"

namespace quillet::panel {

namespace {

constexpr int ROW_HEIGHT = 36;
constexpr int EDGE_SPACER = 5;
constexpr Shade OUTLINE { "#D1D9E6", "#40454E" };

constexpr int FRAME_BORDER = 1;
constexpr int FOOTER_SIDE = 14;

// Breaks a footer of items joined by " · " between its items only, never inside one ("发送话术"
// stays whole): as many items on a line as fit in `width`, each line but the last ending in " ·".
QString break_between_items(const QString& text, const QFont& font, int width)
{
    const QString separator = QStringLiteral(" · ");
    const QFontMetrics metrics(font);
    QString lines;
    QString line;
    for (const QString& item : text.split(separator)) {
        const QString longer = line.isEmpty() ? item : line + separator + item;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        lines += line + QStringLiteral(" ·\n");
        line = item;
    }
    return lines + line;
}

QString frame_style()
{
    return QStringLiteral("QFrame#popup_menu { background: %1; border: 1px solid %2; border-radius: 12px; }"
                          " QFrame#menu_row { background: transparent; border: none; border-radius: 7px; }"
                          " QFrame#menu_row[hovered=\"true\"] { background: %3; }"
                          " QLabel { background: transparent; }"
                          " QLabel#menu_label { color: %4; }"
                          " QLabel#menu_label[disabled_item=\"true\"] { color: %5; }"
                          " QLabel#menu_footer { color: %5; }")
        .arg(SURFACE, OUTLINE, PILL_HOVER, TEXT_MAIN, TEXT_WEAK);
}

// One command row. Only an enabled row with an action reacts: it lights up under the pointer
// and runs on release over it; any other row leaves presses to the menu, which ignores them.
class MenuRow : public QFrame {
public:
    MenuRow(const QString& label, bool disabled, std::function<void()> on_release)
        : on_release_(std::move(on_release))
    {
        setObjectName(QStringLiteral("menu_row"));
        setFixedHeight(ROW_HEIGHT);
        auto* text = new QLabel(label);
        text->setObjectName(QStringLiteral("menu_label"));
        text->setProperty("disabled_item", disabled);
        text->setFont(panel_font(13));
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 10, 0);
        layout->addWidget(text);
    }

protected:
    void enterEvent(QEnterEvent*) override { set_hovered(true); }
    void leaveEvent(QEvent*) override { set_hovered(false); }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (on_release_)
            event->accept();
        else
            event->ignore();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (on_release_ && rect().contains(event->position().toPoint()))
            on_release_();
    }

private:
    void set_hovered(bool on)
    {
        if (!on_release_)
            return;
        setProperty("hovered", on);
        style()->unpolish(this);
        style()->polish(this);
    }

    std::function<void()> on_release_;
};

}  // namespace

MenuFrame::MenuFrame(QWidget* root)
    : QFrame(root)
{
    setObjectName(QStringLiteral("popup_menu"));
    setStyleSheet(frame_style());
    setFixedWidth(WIDTH);
    hide();
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, EDGE_SPACER, 0, EDGE_SPACER);
    rows_->setSpacing(0);
}

void MenuFrame::add_command(const QString& label, std::function<void()> action, CommandState state)
{
    std::function<void()> on_release;
    if (action && state == CommandState::normal)
        on_release = [this, action = std::move(action)] { choose(action); };
    add_inset(rows_, new MenuRow(label, state == CommandState::disabled, std::move(on_release)), 4, 1, 4, 1);
}

void MenuFrame::add_separator()
{
    QFrame* line = make_fill(QStringLiteral("menu_separator"), BORDER);
    line->setFixedHeight(1);
    add_inset(rows_, line, 10, 3, 10, 3);
}

void MenuFrame::add_footer(const QString& text)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("menu_footer"));
    label->setFont(panel_font(10));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(break_between_items(text, label->font(), WIDTH - 2 * FRAME_BORDER - 2 * FOOTER_SIDE));
    label->setWordWrap(true);
    add_inset(rows_, label, FOOTER_SIDE, 2, FOOTER_SIDE, 8);
}

void MenuFrame::open(QPoint top_left)
{
    move(top_left);
    raise();
    show();
    QTimer::singleShot(LISTEN_DELAY_MS, this, &MenuFrame::start_listening);
}

void MenuFrame::start_listening()
{
    if (closed_)
        return;
    qApp->installEventFilter(this);
    listening_ = true;
}

void MenuFrame::close_menu()
{
    if (closed_)
        return;
    closed_ = true;
    listening_ = false;
    qApp->removeEventFilter(this);
    hide();
    deleteLater();
}

void MenuFrame::choose(const std::function<void()>& action)
{
    const std::function<void()> run = action;  // the closure belongs to the row being removed
    close_menu();
    run();
}

bool MenuFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Other handlers of the same press or key still get it: Escape also clears the search, and
    // the press on another menu's button still opens that menu.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(at))
            close_menu();
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // A shortcut bound to Escape (the search's) takes the key before any KeyPress, but its
        // ShortcutOverride still passes here.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            close_menu();
    }
    return false;
}

void MenuFrame::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

}  // namespace quillet::panel
