#include "panel/settings/kb_rebuild.h"

#include <exception>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "common/text.h"
#include "kb/search/kb_search.h"
#include "panel/look/fonts.h"
#include "panel/look/styles.h"
#include "panel/notices/notices.h"
#include "panel/notices/topmost.h"
#include "panel/settings/kb_row.h"
#include "panel/shell/background.h"

namespace quillet::panel {

namespace {

constexpr QSize PROGRESS_SIZE { 320, 80 };

QDialog* make_progress_window(QWidget* root)
{
    auto* window = new QDialog(
        root, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("kb_progress"));
    window->setWindowTitle(QStringLiteral("建立索引"));
    window->setFixedSize(PROGRESS_SIZE);
    window->setModal(true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setStyleSheet(QStringLiteral("QDialog#kb_progress { background: %1; }").arg(SURFACE));
    auto* layout = new QVBoxLayout(window);
    QLabel* text = make_wrapped_label(
        QStringLiteral("kb_progress_text"), QStringLiteral("正在建立知识库索引…"), TEXT_MAIN, panel_font(12));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return window;
}

// The failure wraps inside the window, which grows taller to hold it; the whole error text,
// beyond the characters shown, is the text's tooltip.
void show_failure(QDialog* window, const QString& error)
{
    auto* text = window->findChild<QLabel*>(QStringLiteral("kb_progress_text"));
    text->setText(rebuild_failure_text(error, PROGRESS_ERROR_CHARS));
    text->setToolTip(error);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(REBUILD_FAILED_COLOUR));
    // The height the text needs when wrapped to the fixed width. The window grows but does not
    // shrink: a need of 110 makes it 110 high, a need of 60 leaves it at 80.
    const int needed = window->layout()->totalHeightForWidth(PROGRESS_SIZE.width());
    if (needed > window->height())
        window->setFixedHeight(needed);
}

}  // namespace

void rebuild_async(QObject* context, const std::string& vault_path, std::function<void(RebuildOutcome)> done)
{
    run_in_background(context, [vault_path, done = std::move(done)]() -> Delivery {
        // Exceptions are turned into an outcome here because run_in_background drops a task that
        // throws; done would then not be called, and whoever waits for it would wait forever.
        RebuildOutcome outcome;
        try {
            outcome.count = kb::rebuild_index(vault_path);
        } catch (const std::exception& e) {
            outcome.error = QString::fromUtf8(e.what());
        } catch (...) {
            outcome.error = QStringLiteral("未知错误");
        }
        return [done, outcome] { done(outcome); };
    });
}

void rebuild_with_progress(
    QWidget* root, Notices& notices, const Settings& settings, const std::string& vault_path)
{
    QDialog* window = make_progress_window(root);
    pause_topmost_while_open(root, window);
    notices.center_on_root(window, PROGRESS_SIZE.width(), PROGRESS_SIZE.height());
    window->raise();
    window->activateWindow();
    // The rebuild's result lands in the index whatever happens to the window meanwhile.
    rebuild_async(root, vault_path,
        [root, &settings, guard = QPointer<QDialog>(window)](const RebuildOutcome& outcome) {
            update_kb_row(root, settings);
            if (!guard)
                return;
            if (!outcome.error) {
                guard->accept();
                return;
            }
            show_failure(guard, *outcome.error);
            QTimer::singleShot(PROGRESS_ERROR_CLOSE_MS, guard.data(), &QDialog::accept);
        });
}

QString rebuild_failure_text(const QString& error, int chars)
{
    // The count must not be negative, since the cast would turn -1 into a huge length.
    return QStringLiteral("✕ 重建失败：")
        + QString::fromStdString(text::prefix(error.toStdString(), static_cast<std::size_t>(chars)));
}

}  // namespace quillet::panel
