#include "panel/draft/loading_animation.h"

#include <cmath>
#include <numbers>

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>

#include "panel/draft/draft_texts.h"
#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr Shade DOT_FROM { "#a0c4ff", "#34497A" };

double wave(int tick, int half_cycle)
{
    return (std::sin(tick * std::numbers::pi / half_cycle) + 1.0) / 2.0;
}

QTextCharFormat coloured(const QString& colour)
{
    QTextCharFormat format;
    format.setForeground(QColor(colour));
    return format;
}

}  // namespace

LoadingAnimation::LoadingAnimation(QPlainTextEdit* box, std::function<void(const QString&)> set_border)
    : box_(box)
    , set_border_(std::move(set_border))
{
    timer_.setSingleShot(true);
    timer_.setInterval(ANIM_STEP_MS);
    connect(&timer_, &QTimer::timeout, this, &LoadingAnimation::step);
}

void LoadingAnimation::start(Mode mode)
{
    running_ = true;
    tick_ = 0;
    mode_ = mode;
    step();
}

void LoadingAnimation::stop()
{
    running_ = false;
    timer_.stop();
    set_border_(QString(BORDER));
    box_->setReadOnly(false);
    // mode_ is placeholder by default and again after each stop(), so a stop() with no animation
    // running also empties the box.
    if (mode_ == Mode::placeholder) {
        box_->clear();
        // Clearing keeps the format at the cursor, the placeholder's blue: text put or typed into
        // the box afterwards must come out in the box's own colour.
        box_->setCurrentCharFormat(QTextCharFormat());
    }
    mode_ = Mode::placeholder;
}

void LoadingAnimation::step()
{
    if (!running_)
        return;
    set_border_(lerp_color(QColor(BORDER), QColor(PRIMARY), wave(tick_, 14)));
    if (mode_ == Mode::placeholder) {
        const QString dot = lerp_color(QColor(DOT_FROM), QColor(PRIMARY), wave(tick_, 10));
        // The cursor shows for ticks 0 to 8 and is blank for 9 to 17, about 450 ms each.
        const QString cursor_char = (tick_ / 9) % 2 == 0 ? QStringLiteral("▋") : QStringLiteral(" ");
        // The text is rebuilt on each frame because the dot's colour changes; the box is made
        // read-only so that nothing typed is lost to the next rebuild.
        box_->clear();
        QTextCursor cursor(box_->document());
        cursor.insertText(QStringLiteral("⬤ "), coloured(dot));
        cursor.insertText(QStringLiteral("AI 正在生成回复"), coloured(QString(TEXT_WEAK)));
        cursor.insertText(cursor_char, coloured(QString(PRIMARY)));
        box_->setReadOnly(true);
    }
    ++tick_;
    timer_.start();
}

}  // namespace quillet::panel
