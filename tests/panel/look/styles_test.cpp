/*
 * Paints buttons into pictures and compares pixels, so the styles are judged by what is drawn and
 * not by their style text. One test wants a disabled button clearly paler than an enabled one of
 * the same style; the other moves the pointer over both and wants a change on the enabled one
 * alone. A pixel near the left edge at half height stands for the face, clear of the centred text.
 */
#include "panel/look/styles.h"

#include <algorithm>
#include <memory>

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "panel/look/fonts.h"
#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

using quillet::testing::PanelFixture;

class ButtonStyleTest : public PanelFixture { };

// The darkest opaque colour a picture holds: the ink of a button with a transparent face.
int darkest_lightness(const QImage& image)
{
    // Starts at the lightest value, so a picture without an opaque pixel gives 255. Partly
    // transparent pixels, such as smoothed glyph edges on a clear face, are skipped because their
    // colour alone does not tell how dark they look.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 255)
                darkest = std::min(darkest, colour.lightness());
        }
    }
    return darkest;
}

TEST_F(ButtonStyleTest, EveryStyleLooksPaleWhileDisabled)
{
    struct Case {
        const char* name;
        ButtonStyle style;
        // Chooses the measure: a filled button is compared by its face, one with a clear face by
        // its darkest ink.
        bool filled;
    };
    const Case cases[] = {
        { "flat", flat_button_style(TEXT_SUB, PILL_HOVER), false },
        { "outlined", outlined_button_style(BORDER, PRIMARY, ACCENT_SOFT), false },
        { "primary", primary_button_style(), true },
        { "primary in another colour", primary_button_style(8, DOT_ERR, PRIMARY_H), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* enabled
            = make_button(QStringLiteral("更正式"), c.style, panel_font(12), QSize(80, 28), root.get());
        QPushButton* disabled
            = make_button(QStringLiteral("更正式"), c.style, panel_font(12), QSize(80, 28), root.get());
        disabled->setEnabled(false);
        const QImage on = enabled->grab().toImage();
        const QImage off = disabled->grab().toImage();
        if (c.filled) {
            // The face away from the text and the corners.
            const QColor face_on = on.pixelColor(6, on.height() / 2);
            const QColor face_off = off.pixelColor(6, off.height() / 2);
            // Lightness runs from 0 to 255: a face at 120 has to fade to 161 or more.
            EXPECT_GT(face_off.lightness(), face_on.lightness() + 40) << face_off.name().toStdString();
            // Hue is in degrees, and QColor gives greys the hue -1, so a face of hue 210 that
            // faded to plain grey would fail.
            EXPECT_NEAR(face_off.hue(), face_on.hue(), 3) << "the same button, washed out";
        } else {
            EXPECT_GT(darkest_lightness(off), darkest_lightness(on) + 40);
        }
    }
}

// The face beside the text: the hover colour only while the pointer is on an enabled button.
TEST_F(ButtonStyleTest, TheHoverFaceFollowsThePointer)
{
    const struct {
        const char* name;
        ButtonStyle style;
    } cases[] = {
        { "flat", flat_button_style(TEXT_SUB, PILL_HOVER) },
        { "outlined", outlined_button_style(BORDER, PRIMARY, ACCENT_SOFT) },
        { "primary", primary_button_style() },
    };
    // grab() paints the button anew, so the colour is that of its state at the call.
    const auto face = [](QPushButton* button) {
        const QImage image = button->grab().toImage();
        return image.pixelColor(6, image.height() / 2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Owned by the round although root is the parent: both buttons are gone before the next
        // case puts its own in the same places.
        std::unique_ptr<PanelButton> button(
            make_button(QStringLiteral("更正式"), c.style, panel_font(12), QSize(80, 28), root.get()));
        button->move(10, 10);
        button->show();
        std::unique_ptr<PanelButton> disabled(
            make_button(QStringLiteral("更正式"), c.style, panel_font(12), QSize(80, 28), root.get()));
        disabled->move(10, 50);
        disabled->setEnabled(false);
        disabled->show();
        const QColor resting = face(button.get());
        const QColor disabled_face = face(disabled.get());

        QTest::mouseMove(button.get(), button->rect().center());
        EXPECT_EQ(face(button.get()), c.style.hover);
        // Presses without a mouse event, so nothing is clicked; the pointer is still on the
        // button, and the pressed colour has to win over the hover colour.
        button->setDown(true);
        EXPECT_LT(face(button.get()).lightness(), c.style.hover.lightness()) << "a press shows";
        button->setDown(false);
        // One move checks two things: the enabled button loses its hover face, and the disabled
        // one gains none.
        QTest::mouseMove(disabled.get(), disabled->rect().center());
        EXPECT_EQ(face(button.get()), resting);
        EXPECT_EQ(face(disabled.get()), disabled_face);
        // Takes the pointer off both places, so the next round reads its resting face without a
        // hover.
        QTest::mouseMove(root.get(), QPoint(300, 300));
    }
}

}  // namespace
}  // namespace quillet::panel
