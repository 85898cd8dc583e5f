// Keeps the draft box's text on disk as the agent types, a moment after the last change, so that
// no end of the program (a lost display, a kill) takes an unsent draft with it.
#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

namespace quillet::panel {

class DraftKeeper : public QObject {
public:
    // Quiet time after the last change before the draft is stored.
    static constexpr int SAVE_DELAY_MS = 800;

    // Watches `box`; a child of it, so it lives as long as the box.
    explicit DraftKeeper(QPlainTextEdit* box);

private:
    void store();

    QPlainTextEdit* box_;
    QTimer timer_;
    std::optional<QString> stored_;  // what was last written, to skip writing it again
};

}  // namespace quillet::panel
