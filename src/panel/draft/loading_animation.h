// The draft box's loading animation: in placeholder mode (a generation) the box shows a pulsing
// dot, a message and a blinking cursor; in border mode (a refinement) only the border pulses.
#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

namespace quillet::panel {

inline constexpr int ANIM_STEP_MS = 50;

class LoadingAnimation : public QObject {
public:
    enum class Mode { placeholder, border };

    // `set_border` paints the box's border in the colour given.
    LoadingAnimation(QPlainTextEdit* box, std::function<void(const QString&)> set_border);

    void start(Mode mode);
    // The border goes back to BORDER and the box is editable again; placeholder mode empties it.
    void stop();
    bool running() const { return running_; }
    int tick() const { return tick_; }

private:
    void step();

    QPlainTextEdit* box_;
    std::function<void(const QString&)> set_border_;
    QTimer timer_;
    bool running_ = false;
    int tick_ = 0;
    Mode mode_ = Mode::placeholder;
};

}  // namespace quillet::panel
