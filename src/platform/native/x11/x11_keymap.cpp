/*
 * Finds the X keysym for a virtual key code by scanning a fixed table of pairs, and gives nullopt
 * when no row matches.
 */
#include "platform/native/x11/x11_keymap.h"

#include <array>
#include <utility>

#include <X11/keysym.h>

namespace quillet::platform {

namespace {

// kVK_ANSI_* and the named keys of Carbon's Events.h.
constexpr std::array KEYS = std::to_array<std::pair<int, unsigned long>>({
    { 0, XK_a },
    { 1, XK_s },
    { 2, XK_d },
    { 3, XK_f },
    { 4, XK_h },
    { 5, XK_g },
    { 6, XK_z },
    { 7, XK_x },
    { 8, XK_c },
    { 9, XK_v },
    { 11, XK_b },
    { 12, XK_q },
    { 13, XK_w },
    { 14, XK_e },
    { 15, XK_r },
    { 16, XK_y },
    { 17, XK_t },
    { 31, XK_o },
    { 32, XK_u },
    { 34, XK_i },
    { 35, XK_p },
    { 37, XK_l },
    { 38, XK_j },
    { 40, XK_k },
    { 45, XK_n },
    { 46, XK_m },
    { 18, XK_1 },
    { 19, XK_2 },
    { 20, XK_3 },
    { 21, XK_4 },
    { 23, XK_5 },
    { 22, XK_6 },
    { 26, XK_7 },
    { 28, XK_8 },
    { 25, XK_9 },
    { 29, XK_0 },
    { 36, XK_Return },
    { 48, XK_Tab },
    { 49, XK_space },
    { 51, XK_BackSpace },
    { 53, XK_Escape },
    { 117, XK_Delete },
    { 123, XK_Left },
    { 124, XK_Right },
    { 125, XK_Down },
    { 126, XK_Up },
});

}  // namespace

std::optional<unsigned long> keysym_for_key_code(int key_code)
{
    // The scan does not rely on sorted rows, and they are not sorted: 23 stands before 22. Code 36
    // runs past the letters and digits and returns XK_Return. The first match wins, so a second
    // row for the same code would have no effect.
    for (const auto& [code, keysym] : KEYS) {
        if (code == key_code)
            return keysym;
    }
    return std::nullopt;
}

}  // namespace quillet::platform
