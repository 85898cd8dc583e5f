#include "panel/picker/quick_picker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/phrases/phrase_library.h"
#include "panel/picker/target_focus.h"
#include "panel/shell/send_pipeline.h"
#include "panel/window/keyboard_focus.h"

namespace quillet::panel {

namespace {

constexpr int PICKER_WIDTH = 380;
constexpr int PICKER_HEIGHT = 320;

}  // namespace

QuickPicker::QuickPicker(
    PhraseLibrary& library, SendPipeline& sends, phrases::PhraseStats& stats, Target target)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , library_(library)
    , sends_(sends)
    , stats_(stats)
    , target_(std::move(target))
    , field_(new QLineEdit(this))
    , results_(new QListWidget(this))
{
    setObjectName(QStringLiteral("quick_picker"));
    setWindowTitle(QStringLiteral("快速话术"));
    resize(PICKER_WIDTH, PICKER_HEIGHT);
    setStyleSheet(QStringLiteral("#quick_picker { background: %1; border: 1px solid %2; }"
                                 "QLineEdit { border: 1px solid %2; border-radius: 8px; padding: 6px; }"
                                 "QListWidget { border: none; color: %3; }"
                                 "QListWidget::item { padding: 5px 4px; }"
                                 "QListWidget::item:selected { background: %4; color: %5; }")
                      .arg(SURFACE, BORDER, TEXT_DARK, ACCENT_SOFT, PRIMARY));
    field_->setObjectName(QStringLiteral("picker_field"));
    field_->setPlaceholderText(QStringLiteral("搜索话术：文字、拼音或首字母"));
    field_->setFont(panel_font(13));
    results_->setObjectName(QStringLiteral("picker_results"));
    results_->setFont(panel_font(12));
    results_->setUniformItemSizes(true);
    results_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(field_);
    layout->addWidget(results_, 1);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, &QuickPicker::show_hits);
    connect(results_, &QListWidget::itemActivated, this, &QuickPicker::send_current);
}

void QuickPicker::open()
{
    const phrases::Library& library = library_.phrases();
    index_.rebuild(library);
    index_.set_uses([&](const phrases::SearchEntry& entry) {
        return stats_.uses(entry.group, library.at(entry.group).at(static_cast<std::size_t>(entry.index)));
    });
    field_->blockSignals(true);
    field_->clear();
    field_->blockSignals(false);
    show_hits();
    move_by_pointer();
    show();
    take_keyboard_focus(this);
    field_->setFocus();
}

void QuickPicker::move_by_pointer()
{
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    QRect frame(pointer, size());
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    move(frame.topLeft());
}

void QuickPicker::show_hits()
{
    hits_ = index_.search(field_->text().toStdString(), PICKER_RESULTS);
    results_->setUpdatesEnabled(false);
    results_->clear();
    for (const phrases::SearchHit& hit : hits_) {
        const phrases::SearchEntry& entry = index_.entries()[hit.entry];
        results_->addItem(
            QStringLiteral("%1  〔%2〕")
                .arg(QString::fromStdString(entry.preview), QString::fromStdString(entry.group)));
    }
    if (!hits_.empty())
        results_->setCurrentRow(0);
    results_->setUpdatesEnabled(true);
}

void QuickPicker::dismiss()
{
    hide();
    give_focus_to_target(target_());
}

void QuickPicker::send_current()
{
    const int row = results_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= hits_.size())
        return;
    const phrases::SearchEntry& entry = index_.entries()[hits_[static_cast<std::size_t>(row)].entry];
    const Json& group = library_.phrases()[entry.group];
    hide();
    if (!group.is_array() || entry.index >= static_cast<int>(group.size()))
        return;
    const Json phrase = group[static_cast<std::size_t>(entry.index)];
    sends_.do_send(phrase, {}, [this, name = entry.group, phrase] { stats_.count_send(name, phrase); });
}

bool QuickPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int rows = results_->count();
    switch (key->key()) {
    case Qt::Key_Down:
        if (rows > 0)
            results_->setCurrentRow((results_->currentRow() + 1) % rows);
        return true;
    case Qt::Key_Up:
        if (rows > 0)
            results_->setCurrentRow((results_->currentRow() + rows - 1) % rows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        send_current();
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

}  // namespace quillet::panel
