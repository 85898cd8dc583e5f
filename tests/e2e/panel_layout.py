"""Where the panel's controls sit and how their colours show its state, as points inside its
window; negative values count from the right or bottom edge. The window is 420 wide with a
50-high header; the draft view's main button (38 high) stands 10 above the bottom edge, and the
phrase view's custom-message input (60 high) stands above its send button."""

from panel_session import wait_for

PRIMARY = 0x2B5CE6  # face of the main button
DOT_ERR = 0xFF3B30  # face of the main button while it cancels a generation
SURFACE = 0xFFFFFF  # the draft box
INLINE_ERROR_BG = 0xFDECEC  # the inline error bar
INLINE_ERROR_OUTLINE = 0xF5C2C0  # its outline, and the outline of its "重试" button
BAR_PIXELS = 2000  # a bar across the panel is far larger; stray pixels of its colour are not
TOAST_BG = 0x323232  # the toast's pill, shown after a send ("已发送")
TOAST_PIXELS = 500  # the smallest pill is far larger

VIEW_TOGGLE = (-70, 25)
QUIET_SPOT = (220, 25)  # empty header, where the pointer hovers over nothing
MAIN_BUTTON = (185, -29)
MAIN_BUTTON_FACE = (16, -29)  # inside its left edge, clear of the label
MAIN_BUTTON_LABEL = (60, -42, 250, 26)  # x, y, width, height around the centred label
DRAFT_BOX = (210, -200)
CUSTOM_INPUT = (210, -82)


def main_button_label(session, wid):
    """The main button's label as pixels, read until two reads agree (not mid-paint)."""
    return wait_for("a steady main button", lambda: (
        (first := session.pixels(wid, MAIN_BUTTON_LABEL)) == session.pixels(wid, MAIN_BUTTON_LABEL)
        and first))


def wait_first_paint(session, wid):
    """Waits until the draft view, shown first at every start, is painted; returns the main
    button's label at that moment."""
    wait_for("the draft view", lambda: session.colour_at(wid, MAIN_BUTTON_FACE) == PRIMARY
             and session.colour_at(wid, DRAFT_BOX) == SURFACE)
    return main_button_label(session, wid)


def show_phrase_view(session, wid):
    """Switches to the phrase view with the header's view toggle, as the agent would."""
    wait_first_paint(session, wid)
    session.click(wid, VIEW_TOGGLE, then_rest_at=QUIET_SPOT)
    wait_for("the phrase view", lambda: session.colour_at(wid, DRAFT_BOX) != SURFACE)


def retry_button(session, wid):
    """The centre of the inline error bar's "重试" button, in window coordinates: the outline
    pixels inside the bar's face, which only that button draws there; None without a bar."""
    _, _, width, height = session.geometry(wid)
    data = session.pixels(wid, (0, 0, width, height))

    def where(rgb):
        wanted = bytes([rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF])
        return [(i // 4 % width, i // 4 // width) for i in range(0, len(data), 4) if data[i:i + 3] == wanted]
    face = where(INLINE_ERROR_BG)
    if len(face) < BAR_PIXELS:
        return None
    left, right = min(x for x, _ in face), max(x for x, _ in face)
    top, bottom = min(y for _, y in face), max(y for _, y in face)
    inside = [(x, y) for x, y in where(INLINE_ERROR_OUTLINE)
              if left < x < right and top < y < bottom]
    if not inside:
        return None
    return ((min(x for x, _ in inside) + max(x for x, _ in inside)) // 2,
            (min(y for _, y in inside) + max(y for _, y in inside)) // 2)
