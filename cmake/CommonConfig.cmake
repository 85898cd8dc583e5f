# Settings every Quillet target shares: language level, warnings, Qt defines.
add_library(quillet_settings INTERFACE)
target_compile_features(quillet_settings INTERFACE cxx_std_20)
# No -Wnull-dereference: at -O2, GCC 12 raises it only inside inlined library code (nlohmann::json,
# libstdc++), never on a real fault of ours, and a clean build prints no warning.
target_compile_options(quillet_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wformat=2)
# The test runs build with warnings as errors, so that a new warning fails them instead of scrolling by.
option(QUILLET_WERROR "Treat compiler warnings as errors" OFF)
if(QUILLET_WERROR)
  target_compile_options(quillet_settings INTERFACE -Werror)
endif()
target_compile_definitions(quillet_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS)

# Sanitizer builds are chosen by presets through QUILLET_SANITIZE ("address;undefined", "thread").
set(QUILLET_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address;undefined or thread")
if(QUILLET_SANITIZE)
  list(JOIN QUILLET_SANITIZE "," _quillet_san)
  add_compile_options(-fsanitize=${_quillet_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_quillet_san})
endif()
