#include "panel/draft/draft_keeper.h"

#include <QPlainTextEdit>

#include "common/config.h"
#include "common/text.h"

namespace quillet::panel {

DraftKeeper::DraftKeeper(QPlainTextEdit* box)
    : QObject(box)
    , box_(box)
{
    timer_.setSingleShot(true);
    timer_.setInterval(SAVE_DELAY_MS);
    connect(&timer_, &QTimer::timeout, this, &DraftKeeper::store);
    connect(box, &QPlainTextEdit::textChanged, &timer_, qOverload<>(&QTimer::start));
}

void DraftKeeper::store()
{
    // Stored as the close stores it: trimmed.
    const std::string text = text::trim(box_->toPlainText().toStdString());
    const QString stored = QString::fromStdString(text);
    if (stored_ == stored)
        return;
    try {
        config::save_config(Json { { "draft_text", text } });
        stored_ = stored;
    } catch (const std::exception&) {
        // The next change tries again; the close stores it too.
    }
}

}  // namespace quillet::panel
