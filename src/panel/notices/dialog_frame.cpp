#include "panel/notices/dialog_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/window/placement.h"

namespace quillet::panel {

namespace {

constexpr int HEADER_HEIGHT = 44;
constexpr int TITLE_INSET = 12;

}  // namespace

DialogFrame::DialogFrame(QWidget* parent, const QString& title, QSize size)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(title);
    // Fixes both dimensions; grow_to_fit later replaces only the height.
    setFixedSize(size);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFrame* header = make_fill(QStringLiteral("dialog_header"), HEADER_BG);
    header->setFixedHeight(HEADER_HEIGHT);
    header_ = new QHBoxLayout(header);
    header_->setContentsMargins(TITLE_INSET, 0, 0, 0);
    header_->setSpacing(4);
    header_->addWidget(make_label(QStringLiteral("dialog_title"), title, TEXT_MAIN, panel_font(13, true)));
    header_->addStretch(1);
    outer->addWidget(header);

    QFrame* rule = make_fill(QStringLiteral("dialog_rule"), BORDER);
    rule->setFixedHeight(1);
    outer->addWidget(rule);

    QFrame* body = make_fill(QStringLiteral("dialog_body"), SURFACE);
    body_ = new QVBoxLayout(body);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    // The body has the only stretch, so it takes what the header and rule leave: a dialog 160 high
    // keeps 160 - 44 - 1 = 115 for it.
    outer->addWidget(body, 1);
}

int DialogFrame::run()
{
    // Reads the size here rather than in the constructor, so a height raised by grow_to_fit is
    // centred correctly.
    dialog_center(this, parentWidget(), width(), height());
    return exec();
}

void DialogFrame::add_to_header(QWidget* widget, int right_inset)
{
    // Starts from the current margins to keep the title's left inset. The right margin belongs to
    // the whole header, so with several widgets the last call's `right_inset` holds.
    QMargins margins = header_->contentsMargins();
    margins.setRight(right_inset);
    header_->setContentsMargins(margins);
    header_->addWidget(widget);
}

void DialogFrame::grow_to_fit()
{
    // A wrapped message has a height only for a given width, so the layout is asked at the
    // dialog's fixed width. A need of 210 raises a height of 160 to 210; a need of 130 leaves it
    // at 160.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        setFixedHeight(needed);
}

QHBoxLayout* DialogFrame::add_footer_row()
{
    // This stretch takes the spare height and pushes the row to the foot, so content meant to
    // stand above the row must be added before this call.
    body_->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 14);
    row->setSpacing(4);
    // Takes the spare width ahead of the buttons added later, which keeps them at the right end.
    row->addStretch(1);
    body_->addLayout(row);
    return row;
}

QPushButton* DialogFrame::make_confirm_button(const QString& label, QSize size, const ButtonStyle& style)
{
    QPushButton* button = make_button(label, style, system_font(12, true), size);
    button->setObjectName(QStringLiteral("dialog_confirm"));
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

QPushButton* DialogFrame::make_cancel_button(const QString& label, QSize size)
{
    QPushButton* button
        = make_button(label, outlined_button_style(BORDER, TEXT_SUB, PILL_HOVER), system_font(12), size);
    button->setObjectName(QStringLiteral("dialog_cancel"));
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

void DialogFrame::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepts directly, so Return does not depend on a default button being set.
        accept();
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

QWidget* make_dialog_message(const QString& text, int wrap)
{
    QLabel* label = make_wrapped_label(QStringLiteral("dialog_message"), text, TEXT_MAIN, panel_font(12));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A cap, not a fixed width: a short message may stay narrower.
    label->setMaximumWidth(wrap);
    return label;
}

QLineEdit* make_dialog_field(const QString& object_name)
{
    auto* field = new QLineEdit;
    field->setObjectName(object_name);
    field->setFixedHeight(34);
    field->setFont(panel_font(13));
    field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 0px 6px; }")
            .arg(SURFACE, TEXT_MAIN, BORDER));
    return field;
}

}  // namespace quillet::panel
