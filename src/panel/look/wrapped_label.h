// A label whose text wraps at word boundaries where there are any and anywhere else, so that a
// long path or an unbroken run of Latin text wraps instead of being cut at the label's edge.
#pragma once

#include <QLabel>

class QTextLayout;

namespace quillet::panel {

class WrappedLabel : public QLabel {
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As wide as the text on one line (held to the maximum width), as tall as it then wraps.
    QSize sizeHint() const override;
    // One line high; a layout asks heightForWidth for the real height.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of `width` pixels; returns the height they take.
    qreal lay_out(QTextLayout& layout, qreal width) const;
};

}  // namespace quillet::panel
