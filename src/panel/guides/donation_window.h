// The "支持作者" window: the appeal, the supporter's status line, the payment QR code and the
// buttons that register a contribution. What a registration does is the caller's affair.
#pragma once

#include <QImage>
#include <QSize>

#include "panel/notices/dialog_frame.h"

namespace quillet::panel {

inline constexpr QSize DONATION_WINDOW_SIZE { 360, 660 };
inline constexpr QSize DONATION_QR_SIZE { 240, 328 };

class DonationWindow : public DialogFrame {
    Q_OBJECT
public:
    // A null `qr_code` shows "收款码加载失败" in its place.
    DonationWindow(QWidget* parent, const QString& status_text, const QImage& qr_code);

Q_SIGNALS:
    // One of the registering buttons was pressed; the window stays open.
    void support_chosen(const QString& tier);

private:
    // The two registering buttons and "完成", one under the other.
    QVBoxLayout* make_buttons();
};

}  // namespace quillet::panel
