// A whole panel for widget tests: a temporary home for its files, a simulated desktop built in
// code, and PanelApp started on it; lookups of its named widgets.
#pragma once

#include <memory>

#include <QWidget>
#include <gtest/gtest.h>

#include "panel/shell/panel_app.h"
#include "platform/sim/scene/scene_builder.h"
#include "support/temp_home.h"

namespace quillet::testing {

class PanelAppFixture : public ::testing::Test {
protected:
    // WeChat Work installed and running, its main window 5101 at `bounds`, a chat open.
    static platform::SceneBuilder wechat_work_scene(platform::RectF bounds = { 100, 50, 800, 700 });

    void TearDown() override;

    // Installs the scene's desktop and starts the panel on it.
    void start(const platform::SceneBuilder& scene);

    // The visible widget named `name` in the panel window, or null.
    QWidget* visible(const QString& name) const;
    // Runs the event loop until the status checks started so far have shown their results.
    void settle_status() const;

    TempHome home;
    std::shared_ptr<platform::SimulatedDesktop> desktop;
    std::unique_ptr<panel::PanelApp> app;
};

}  // namespace quillet::testing
