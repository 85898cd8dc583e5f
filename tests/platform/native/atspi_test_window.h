// What the accessible test window shows, shared by the window program and the tests that read it.
#pragma once

namespace quillet::testing {

inline constexpr const char* ATSPI_WINDOW_TITLE = "AT-SPI test window";
inline constexpr const char* ATSPI_LABEL_TEXT = "客服 label text";
inline constexpr const char* ATSPI_INPUT_TEXT = "第一行 input\nsecond line";
inline constexpr const char* ATSPI_LINE_TEXT = "single line";
inline constexpr const char* ATSPI_HISTORY_TEXT = "read-only history";
inline constexpr const char* ATSPI_BUTTON_TITLE = "Send";
inline constexpr const char* ATSPI_CELL_TEXT = "cell text";
inline constexpr const char* ATSPI_ROWS[] = { "row one", "row two", "row three" };

}  // namespace quillet::testing
