#include "platform/native/x11/x11_key_text.h"

#include <QKeySequence>
#include <QString>

#include <X11/X.h>
#include <X11/keysym.h>

namespace quillet::platform {

namespace {

struct NamedKey {
    Qt::Key key;
    unsigned long keysym;
};

// The keys outside the printable range that a shortcut may sensibly use.
constexpr NamedKey NAMED_KEYS[] = {
    { Qt::Key_Return, XK_Return },
    { Qt::Key_Enter, XK_KP_Enter },
    { Qt::Key_Tab, XK_Tab },
    { Qt::Key_Escape, XK_Escape },
    { Qt::Key_Backspace, XK_BackSpace },
    { Qt::Key_Insert, XK_Insert },
    { Qt::Key_Delete, XK_Delete },
    { Qt::Key_Home, XK_Home },
    { Qt::Key_End, XK_End },
    { Qt::Key_PageUp, XK_Page_Up },
    { Qt::Key_PageDown, XK_Page_Down },
    { Qt::Key_Left, XK_Left },
    { Qt::Key_Up, XK_Up },
    { Qt::Key_Right, XK_Right },
    { Qt::Key_Down, XK_Down },
};

std::optional<unsigned long> keysym_of(Qt::Key key)
{
    // Latin-1 key symbols are the characters' own codes; Qt names letters by their capitals.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned long>(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return static_cast<unsigned long>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<unsigned long>(XK_F1 + (key - Qt::Key_F1));
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.key == key)
            return named.keysym;
    }
    return std::nullopt;
}

}  // namespace

std::optional<X11KeyChord> parse_key_text(const std::string& text)
{
    const QKeySequence sequence
        = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const std::optional<unsigned long> keysym = keysym_of(combination.key());
    if (!keysym)
        return std::nullopt;
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    unsigned int modifiers = 0;
    if (held.testFlag(Qt::ControlModifier))
        modifiers |= ControlMask;
    if (held.testFlag(Qt::AltModifier))
        modifiers |= Mod1Mask;
    if (held.testFlag(Qt::ShiftModifier))
        modifiers |= ShiftMask;
    if (held.testFlag(Qt::MetaModifier))
        modifiers |= Mod4Mask;
    return X11KeyChord { *keysym, modifiers };
}

}  // namespace quillet::platform
