# Precompiled headers: the standard library, Qt, JSON and GoogleTest headers that most files
# include are parsed once per kind of target instead of once per file, which is most of a cold
# build's time. Each kind has one owner target that builds the header; the others reuse it, which
# works because every Quillet target compiles with the same flags (quillet_settings).

set(QUILLET_PCH_CORE
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional> <stdexcept>
  <string> <string_view> <vector>
  <QByteArray> <QImage> <QObject> <QString> <QStringList>
  "${PROJECT_SOURCE_DIR}/src/common/json.h")
set(QUILLET_PCH_WIDGETS ${QUILLET_PCH_CORE}
  <QApplication> <QComboBox> <QDialog> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit>
  <QPlainTextEdit> <QPointer> <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
set(QUILLET_PCH_TEST ${QUILLET_PCH_CORE} <gtest/gtest.h> <gmock/gmock.h>)
set(QUILLET_PCH_GUI_TEST ${QUILLET_PCH_WIDGETS} <gtest/gtest.h> <gmock/gmock.h> <QTest>)

option(QUILLET_PRECOMPILE_HEADERS "Build with precompiled headers" ON)

# quillet_precompile(owner KIND): owner builds the precompiled header of that kind.
function(quillet_precompile owner kind)
  if(QUILLET_PRECOMPILE_HEADERS)
    target_precompile_headers(${owner} PRIVATE ${QUILLET_PCH_${kind}})
  endif()
endfunction()

# quillet_reuse_precompiled(target owner): target compiles with the owner's precompiled header.
function(quillet_reuse_precompiled target owner)
  if(QUILLET_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
