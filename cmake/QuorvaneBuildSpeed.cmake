# What keeps the build short on a two-core machine: the test command builds
# everything once, under the sanitizers, within CI's limit (README).
#
# - mold links when it is installed (scripts/install-deps.sh installs it): the
#   tests and the library are large, sanitized objects, and the default linker
#   spends most of a link reading them.
# - ccache compiles when it is installed (not a dependency: a clean machine has
#   no cache to hit, a developer's machine does).
# - The heavy headers (Qt, QCoro, nlohmann/json) are precompiled once per
#   layer and once for all the tests (quorvane_precompile).

option(QUORVANE_PRECOMPILED_HEADERS "Precompile the heavy headers once per layer and for the tests" ON)

find_program(QUORVANE_MOLD mold)
if(QUORVANE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_program(QUORVANE_CCACHE ccache)
if(QUORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers embed their build time and the mtime of what they
  # include; ccache is told that these do not change the result.
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    ${QUORVANE_CCACHE})
endif()

# The headers nearly every file of a layer includes, or whose parse dominates
# the files that do. A layer's own headers never go here: a change to one would
# rebuild the whole layer.
set(QUORVANE_PCH_CORE
  <optional> <memory> <functional> <chrono> <exception> <stdexcept> <vector>
  <QObject> <QString> <QStringList> <QList> <QByteArray> <QPointer> <QTimer>
  <QDateTime> <QUrl> <QUrlQuery>
  <QCoro/QCoroTask>
  <nlohmann/json.hpp>)
set(QUORVANE_PCH_WIDGETS
  ${QUORVANE_PCH_CORE}
  <QWidget> <QLabel> <QPainter> <QPainterPath> <QVBoxLayout> <QHBoxLayout>
  <QKeyEvent> <QMouseEvent> <QLineEdit> <QScrollArea> <QScrollBar> <QApplication>
  <QAccessible> <QAbstractListModel> <QColor> <QMenu>)
# The tests share the widgets' set. QtTest's own headers stay out: they read
# macros that Qt defines differently for each test folder
# (QT_TESTCASE_SOURCEDIR), which would make the header unusable in all but one.
set(QUORVANE_PCH_TESTS ${QUORVANE_PCH_WIDGETS} <QTemporaryDir>)

# Where the sanitizers run, the code around the application (the tests
# themselves, the benchmarks' drivers, the sandbox) is compiled without the
# stack-scope checks, which instrument every temporary of a long test function;
# the application's own layers keep them.
add_library(quorvane_support_code INTERFACE)
if(QUORVANE_SANITIZE)
  target_compile_options(quorvane_support_code INTERFACE -fno-sanitize-address-use-after-scope)
endif()

# quorvane_precompile(TARGET CORE|WIDGETS|TESTS [REUSE_FROM other])
function(quorvane_precompile target set)
  if(NOT QUORVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(P "" "REUSE_FROM" "" ${ARGN})
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${QUORVANE_PCH_${set}})
  endif()
endfunction()
