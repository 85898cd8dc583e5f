#include "panel/draft/grounding_notes.h"

#include <QUrl>
#include <QVBoxLayout>

#include "kb/notes/note_location.h"
#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/notices/notices.h"
#include "panel/notices/popup_menu.h"
#include "platform/platform.h"

namespace quillet::panel {

namespace {

constexpr int LINE_HEIGHT = 22;
constexpr int LINE_INSET = 6;

QString title_of(const kb::SearchResult& note)
{
    return QString::fromStdString(note.title);
}

}  // namespace

GroundingNotes::GroundingNotes(Notices& notices, QWidget* parent)
    : QWidget(parent)
    , notices_(notices)
{
    setObjectName(QStringLiteral("grounding_notes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    hide();
}

void GroundingNotes::show_notes(const std::vector<kb::SearchResult>& notes, const std::string& vault)
{
    clear();
    notes_ = notes;
    vault_ = vault;
    if (notes_.empty())
        return;
    ButtonStyle style = flat_button_style(PRIMARY, PILL_HOVER, 6);
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    style.inset = LINE_INSET;
    const auto add_line = [&](const QString& name, const QString& text, const QString& tip) {
        PanelButton* line = make_button(text, style, panel_font(11), QSize(0, LINE_HEIGHT));
        line->setObjectName(name);
        line->setToolTip(tip);
        stretch_across(line);
        layout()->addWidget(line);
        lines_.emplace_back(line, text);
        return line;
    };
    const std::size_t shown = std::min(notes_.size(), static_cast<std::size_t>(SHOWN_NOTES));
    for (std::size_t i = 0; i < shown; ++i) {
        const kb::SearchResult& note = notes_[i];
        PanelButton* line = add_line(QStringLiteral("grounding_note"),
            QStringLiteral("%1. %2").arg(i + 1).arg(title_of(note)), QString::fromStdString(note.path));
        connect(line, &QPushButton::clicked, this, [this, path = note.path] { open_note(path); });
    }
    if (notes_.size() > shown) {
        PanelButton* more = add_line(QStringLiteral("grounding_more"),
            QStringLiteral("另 %1 篇…").arg(notes_.size() - shown), QString());
        connect(more, &QPushButton::clicked, this, [this, more] { show_more(more); });
    }
    show();
    elide_titles();
}

void GroundingNotes::clear()
{
    for (const auto& [line, text] : lines_)
        delete line;
    lines_.clear();
    notes_.clear();
    vault_.clear();
    hide();
}

void GroundingNotes::open_note(const std::string& path) const
{
    const std::optional<std::string> real = kb::real_note_path(path, vault_);
    if (!real) {
        notices_.show_toast(QStringLiteral("这篇笔记已不在知识库文件夹中，未打开"));
        return;
    }
    try {
        platform::current().open_url(
            QUrl::fromLocalFile(QString::fromStdString(*real)).toString(QUrl::FullyEncoded).toStdString());
    } catch (const std::exception&) {
        // Nothing else happens when the desktop has no handler for it.
    }
}

void GroundingNotes::show_more(PanelButton* anchor) const
{
    PopupMenu menu(window());
    for (std::size_t i = SHOWN_NOTES; i < notes_.size(); ++i)
        menu.add_command(QStringLiteral("%1. %2").arg(i + 1).arg(title_of(notes_[i])),
            [this, path = notes_[i].path] { open_note(path); });
    menu.show(anchor);
}

void GroundingNotes::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide_titles();
}

// A long title ends in an ellipsis rather than pushing the panel wider.
void GroundingNotes::elide_titles()
{
    const int room = std::max(0, width() - 2 * LINE_INSET);
    for (const auto& [line, text] : lines_)
        line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, room));
}

}  // namespace quillet::panel
