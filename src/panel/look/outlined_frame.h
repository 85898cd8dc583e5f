// A rounded frame filled with one colour inside a 1-pixel outline (cards, rows, boxes), drawn by
// itself so that the style-sheet engine stays out of the panel's first frame.
#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>

namespace quillet::panel {

class OutlinedFrame : public QFrame {
    Q_OBJECT  // found by type among the panel's children
        public
        : OutlinedFrame(const QColor& fill, const QColor& outline, int radius, QWidget* parent = nullptr);

    void set_colours(const QColor& fill, const QColor& outline);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor outline_;
    int radius_;
};

// `content`, a frameless field or text box, on a white ground inside an outlined frame,
// `padding` in from the outline.
OutlinedFrame* enclose(QWidget* content, const QColor& outline, int radius, QMargins padding);

}  // namespace quillet::panel
