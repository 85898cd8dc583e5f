// A shown, always-on-top panel window of the usual size for widget tests, and lookups of the
// named widgets the panel's devices create.
#pragma once

#include <memory>

#include <QWidget>

class QLabel;
#include <gtest/gtest.h>

namespace quillet::testing {

// Whether `label` is tall enough for its whole text wrapped at its width, breaking anywhere a
// line must: a text cut at the side or the bottom fails.
bool shows_whole_text(const QLabel* label);

class PanelFixture : public ::testing::Test {
protected:
    static constexpr QRect PANEL_GEOMETRY { 100, 50, 420, 600 };

    void SetUp() override;
    void TearDown() override;

    // The visible widget named `name` under `parent` (the panel by default), or null.
    QWidget* visible_child(const QString& name, QWidget* parent = nullptr) const;
    // How many visible widgets named `name` the panel holds.
    int visible_count(const QString& name) const;

    std::unique_ptr<QWidget> root;
};

}  // namespace quillet::testing
