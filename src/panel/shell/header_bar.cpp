#include "panel/shell/header_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/shell/selector.h"

namespace quillet::panel {

namespace {

constexpr int BUTTON_HEIGHT = 30;

PanelButton* header_button(const QString& name, const QString& label, const QFont& font, int width)
{
    PanelButton* button
        = make_button(label, flat_button_style(TEXT_SUB, PILL_HOVER), font, QSize(width, BUTTON_HEIGHT));
    button->setObjectName(name);
    return button;
}

}  // namespace

HeaderBar::HeaderBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("header_bar"));
    fill_background(this, QColor(HEADER_BG));
    setFixedHeight(HEIGHT);

    // Its colour is set by the status line; a press shows the status text.
    status_dot_ = make_button(QStringLiteral("●"), ButtonStyle(), system_font(11), QSize(14, BUTTON_HEIGHT));
    status_dot_->setObjectName(QStringLiteral("status_dot"));
    set_spoken(status_dot_, QStringLiteral("连接状态"), QStringLiteral("显示与当前 IM 的连接状态"));

    client_selector_ = make_selector(QStringLiteral("client_selector"));
    client_selector_->setFixedWidth(130);
    client_selector_->addItem(QStringLiteral("检测中"));

    snap_btn_ = header_button(QStringLiteral("snap_btn"), QStringLiteral("○ 固定"), panel_font(11), 52);
    view_btn_ = header_button(QStringLiteral("view_btn"), QStringLiteral("草稿台"), panel_font(11), 48);
    menu_btn_ = header_button(QStringLiteral("menu_btn"), QStringLiteral("⋯"), system_font(20, true), 34);
    set_spoken(menu_btn_, QStringLiteral("更多操作"), QStringLiteral("刷新连接、设置、导入导出话术库等"));
    set_spoken(client_selector_, QStringLiteral("接管对象"), QStringLiteral("选择要回复的 IM 程序"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(2);
    row->addWidget(status_dot_);
    row->addSpacing(6 - row->spacing());
    row->addWidget(client_selector_);
    row->addStretch(1);
    row->addWidget(snap_btn_);
    row->addWidget(view_btn_);
    row->addWidget(menu_btn_);
}

}  // namespace quillet::panel
