#include "panel/shell/desktop/desktop_appearance.h"

#include <optional>

#include <QColor>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

TEST(AppearanceChoice, TheAgentsChoiceThenThePortalThenGnomeThenThePalette)
{
    const QColor light_window(0xEF, 0xEF, 0xEF);
    const QColor dark_window(0x2A, 0x2A, 0x2A);
    // One desktop as the four sources would describe it. The window colour comes last and always
    // gives an answer, so every case has an expected appearance.
    struct Case {
        const char* name;
        QString chosen;
        std::optional<uint> portal;  // none: no portal on the bus
        std::optional<QString> gnome;  // none: no gsettings, or no such key
        QColor window;
        Appearance expected;
        // True exactly in the cases where neither the agent's choice nor the portal settles the
        // matter.
        bool asks_gnome;
    };
    // The sources often contradict each other on purpose, so the result shows which one won. The
    // portal's 1 means dark and 2 means light; 0 and 7 decide nothing and pass the question on.
    // GNOME's values carry their single quotes, and 'default' is no answer either, which leaves
    // the window colour: 2A2A2A gives dark, EFEFEF gives light.
    const Case cases[] = {
        { "dark chosen over a light desktop", QStringLiteral("dark"), 2u, QStringLiteral("'prefer-light'"),
            light_window, Appearance::dark, false },
        { "light chosen over a dark desktop", QStringLiteral("light"), 1u, QStringLiteral("'prefer-dark'"),
            dark_window, Appearance::light, false },
        { "the choice in any case and with spaces", QStringLiteral(" Dark\n"), 2u, std::nullopt, light_window,
            Appearance::dark, false },
        { "auto leaves it to the portal", QStringLiteral("auto"), 1u, std::nullopt, light_window,
            Appearance::dark, false },
        { "the portal prefers dark", QString(), 1u, QStringLiteral("'default'"), light_window,
            Appearance::dark, false },
        { "the portal prefers light", QString(), 2u, QStringLiteral("'prefer-dark'"), dark_window,
            Appearance::light, false },
        { "the portal has no wish: GNOME's", QString(), 0u, QStringLiteral("'prefer-dark'"), light_window,
            Appearance::dark, true },
        { "a value the portal does not define: GNOME's", QString(), 7u, QStringLiteral("'prefer-light'"),
            dark_window, Appearance::light, true },
        { "no portal: GNOME prefers dark", QString(), std::nullopt, QStringLiteral("'prefer-dark'"),
            light_window, Appearance::dark, true },
        { "GNOME's default: the palette's dark window", QString(), std::nullopt, QStringLiteral("'default'"),
            dark_window, Appearance::dark, true },
        { "nothing answers: the palette's light window", QString(), std::nullopt, std::nullopt, light_window,
            Appearance::light, true },
        { "an unknown choice is no choice", QStringLiteral("blue"), std::nullopt, std::nullopt, dark_window,
            Appearance::dark, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked_gnome = false;
        // The sources after the choice are passed as functions, so one that is not needed is never
        // run; the third records its call to prove it.
        const AppearanceSources sources { c.chosen, [&c] { return c.portal; },
            [&] {
                asked_gnome = true;
                return c.gnome;
            },
            [&c] { return c.window; } };
        EXPECT_EQ(choose_appearance(sources), c.expected);
        EXPECT_EQ(asked_gnome, c.asks_gnome) << "GNOME's program runs only when the portal did not decide";
    }
}

// The number may sit under two variants, one or none, and the same value must come out each time.
TEST(AppearanceChoice, ThePortalsNumberIsFoundInsideItsVariants)
{
    struct Case {
        const char* name;
        QVariant reply;
        std::optional<uint> expected;
    };
    // A signed 1 counts as 1u, while text or an invalid QVariant gives no value. The bare 0 must
    // come back as 0 and not as nothing: the portal answered, though without a wish.
    const Case cases[] = {
        { "wrapped twice, as Read answers",
            QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))), 1u },
        { "wrapped once", QVariant::fromValue(QDBusVariant(2u)), 2u },
        { "bare", QVariant(0u), 0u },
        { "a signed number", QVariant::fromValue(QDBusVariant(1)), 1u },
        { "not a number", QVariant::fromValue(QDBusVariant(QStringLiteral("dark"))), std::nullopt },
        { "nothing", QVariant(), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colour_scheme_from_reply(c.reply), c.expected);
    }
}

}  // namespace
}  // namespace quillet::panel
