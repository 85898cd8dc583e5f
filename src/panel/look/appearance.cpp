#include "panel/look/appearance.h"

#include <QGuiApplication>
#include <QPalette>

#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

Appearance chosen_appearance = Appearance::light;

QPalette dark_palette()
{
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, QLatin1StringView colour) {
        palette.setColor(role, QColor(colour));
    };
    set(QPalette::Window, APP_BG);
    set(QPalette::WindowText, TEXT_MAIN);
    set(QPalette::Base, SURFACE);
    set(QPalette::AlternateBase, PILL_BG);
    set(QPalette::Text, TEXT_MAIN);
    set(QPalette::PlaceholderText, TEXT_WEAK);
    set(QPalette::Button, PILL_BG);
    set(QPalette::ButtonText, TEXT_MAIN);
    set(QPalette::BrightText, TEXT_MAIN);
    set(QPalette::ToolTipBase, SURFACE);
    set(QPalette::ToolTipText, TEXT_MAIN);
    set(QPalette::Highlight, PRIMARY);
    set(QPalette::HighlightedText, ON_FILL);
    set(QPalette::Link, PRIMARY);
    set(QPalette::Light, BORDER_WEAK);
    set(QPalette::Midlight, BORDER);
    set(QPalette::Mid, PILL_HOVER);
    set(QPalette::Dark, HEADER_BG);
    set(QPalette::Shadow, APP_BG);
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, QColor(TEXT_DISABLED));
    return palette;
}

}  // namespace

Appearance appearance()
{
    return chosen_appearance;
}

void use_appearance(Appearance chosen)
{
    chosen_appearance = chosen;
    if (!qGuiApp)
        return;
    // A palette that sets nothing hands the application back to the platform's own.
    QGuiApplication::setPalette(chosen == Appearance::dark ? dark_palette() : QPalette());
}

}  // namespace quillet::panel
