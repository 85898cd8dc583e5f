/*
 * Builds the standard scene, starts a panel on it and takes the panel down again once its
 * background work is over. Both settle_status and TearDown wait for background_idle and then
 * process events, because an idle state alone does not mean the last result has been delivered.
 */
#include "panel/support/panel_app_fixture.h"

#include <QCoreApplication>
#include <QTest>

#include "panel/notices/dialog_answers.h"
#include "panel/shell/background.h"

namespace quillet::testing {

platform::SceneBuilder PanelAppFixture::wechat_work_scene(platform::RectF bounds)
{
    platform::SceneBuilder scene;
    scene.installed("/Applications", { "企业微信.app" })
        .app("企业微信", "com.tencent.WeWorkMac", 4101)
        .client("wechat_work")
        .window(5101, "企业微信", bounds)
        .chat("张三")
        .message("张三", "10:30", "你好");
    return scene;
}

void PanelAppFixture::start(const platform::SceneBuilder& scene)
{
    // Installed before the panel is built, so whatever its constructor reads comes from the scene.
    desktop = scene.install();
    app = std::make_unique<panel::PanelApp>();
}

void PanelAppFixture::TearDown()
{
    // Background checks still reading the desktop must finish before it goes.
    ASSERT_TRUE(QTest::qWaitFor([] { return panel::background_idle(); }));
    QCoreApplication::processEvents();
    app.reset();
    panel::clear_dialog_answers();
    // processEvents leaves deleteLater requests queued while no event loop is running, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* PanelAppFixture::visible(const QString& name) const
{
    for (QWidget* child : app->window()->findChildren<QWidget*>(name))
        if (child->isVisible())
            return child;
    return nullptr;
}

void PanelAppFixture::settle_status() const
{
    ASSERT_TRUE(QTest::qWaitFor([] { return panel::background_idle(); }));
    // The last result is posted just before its thread counts itself done.
    QCoreApplication::processEvents();
}

}  // namespace quillet::testing
