// The refine toolbar under the draft box: the three preset buttons and the undo button, then the
// custom-instruction entry with "应用". The refine buttons are enabled and disabled together.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace quillet::panel {

class RefineToolbar : public QWidget {
public:
    // `refine` gets a preset's instruction; `custom` runs on "应用" and Return in the entry.
    RefineToolbar(std::function<void(const QString&)> refine, std::function<void()> custom,
        std::function<void()> undo, QWidget* parent = nullptr);

    void set_refine_enabled(bool enabled);
    void set_undo_visible(bool visible);
    QString custom_text() const;
    void clear_custom_text();

private:
    std::vector<QPushButton*> refine_buttons_;
    QPushButton* undo_button_;
    QLineEdit* custom_entry_;
};

}  // namespace quillet::panel
