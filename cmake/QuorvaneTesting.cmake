# add_quorvane_test(NAME name SOURCES ... [LIBS ...] [DBUS] [KEYRING] [XVFB | WESTON]
#                   [TIMEOUT s] [ENV VAR=value ...] [LABELS ...])
#
# Builds one QTest executable and registers it with CTest. Every test runs in a
# throwaway home (tests/support/run-isolated.sh) on the offscreen platform with
# a fixed time zone and locale; DBUS gives it a private session bus, KEYRING a
# throwaway gnome-keyring on that bus, XVFB a private X server and WESTON a
# private headless Wayland compositor in place of the offscreen platform.
#
# LIBS names the application's layers the test needs: quorvane_core,
# quorvane_ui_kit (brings the core) or quorvane_screens (brings everything;
# quorvane_app means the same), and any other library. In a tree that builds the
# tests the app library exports every symbol and each test links it
# (quorvane_link_layers, src/CMakeLists.txt), so a class needs no export macro
# to be tested. Every test shares one precompiled header.
#
set(QUORVANE_TEST_RUNNER ${PROJECT_SOURCE_DIR}/tests/support/run-isolated.sh)

# How a sanitized test process reports: leaks of the deliberate
# process-lifetime objects and of what Qt's own libraries keep are listed, with
# the reason for each, in the suppression file; every other leak fails.
set(QUORVANE_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

function(add_quorvane_test)
  cmake_parse_arguments(T "DBUS;KEYRING;XVFB;WESTON" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT T_NAME OR NOT T_SOURCES)
    message(FATAL_ERROR "add_quorvane_test needs NAME and SOURCES")
  endif()
  set(target test_${T_NAME})
  add_executable(${target} ${T_SOURCES})
  set(layers)
  set(libs)
  foreach(lib ${T_LIBS})
    if(lib STREQUAL "quorvane_app")
      list(APPEND layers quorvane_screens)
    elseif(lib MATCHES "^quorvane_(core|ui_kit|screens)$")
      list(APPEND layers ${lib})
    else()
      list(APPEND libs ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE quorvane_settings quorvane_support_code quorvane_test_support Qt6::Test ${libs})
  quorvane_link_layers(${target} ${layers})
  quorvane_precompile(${target} TESTS REUSE_FROM quorvane_test_pch)
  # Most tests have no moc output of their own besides the one their source
  # includes: loading the precompiled header for an empty file costs seconds.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

  set(runner_args)
  if(T_XVFB)
    list(APPEND runner_args --xvfb)
  elseif(T_WESTON)
    list(APPEND runner_args --weston)
  endif()
  if(T_KEYRING)
    list(APPEND runner_args --keyring)
  elseif(T_DBUS)
    list(APPEND runner_args --dbus)
  endif()
  add_test(NAME ${T_NAME}
    COMMAND ${QUORVANE_TEST_RUNNER} ${runner_args} -- $<TARGET_FILE:${target}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # The backend and web site default to a closed loopback port, so that no test
  # reaches the real hosts (start-up opens a connection to the backend ahead of
  # its first request); tests with a server of their own set their address.
  set(offline "QUORVANE_PANEL_BASE_URL=http://127.0.0.1:9;QUORVANE_SITE_BASE_URL=http://127.0.0.1:9")
  if(QUORVANE_SANITIZE)
    # Leaks of the deliberate process-lifetime objects and of what Qt's own
    # libraries keep are listed, with the reason for each, in the suppression
    # file; every other leak fails the test. Sanitized runs are slower.
    list(APPEND T_ENV ${QUORVANE_SANITIZER_ENV})
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LANG=en_US.UTF-8;LC_ALL=C.UTF-8;QUORVANE_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output;${offline};${T_ENV}")
  if(T_XVFB)
    # xvfb-run -a can hand the same display to two servers started at once.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK xvfb)
  endif()
endfunction()

# add_end_to_end_test(NAME TIMEOUT [source ...]): tst_NAME.cpp in the calling
# folder, standing on tests/support/end_to_end_fixture.h (the sandbox in the
# test's own process on a free loopback port, the platform fakes, a stored
# session), with any further sources of its own.
function(add_end_to_end_test NAME TIMEOUT)
  add_quorvane_test(NAME ${NAME}
    SOURCES tst_${NAME}.cpp ${PROJECT_SOURCE_DIR}/tests/support/end_to_end_fixture.h ${ARGN}
    LIBS quorvane_app quorvane_sandbox_client
    TIMEOUT ${TIMEOUT})
endfunction()
