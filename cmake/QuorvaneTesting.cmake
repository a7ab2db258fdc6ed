# add_quorvane_test(NAME name SOURCES ... [LIBS ...] [DBUS] [KEYRING] [XVFB] [TIMEOUT s] [ENV VAR=value ...] [LABELS ...])
#
# Builds one QTest executable and registers it with CTest. Every test runs in a
# throwaway home (tests/support/run-isolated.sh) on the offscreen platform with
# a fixed time zone and locale; DBUS gives it a private session bus, KEYRING a
# throwaway gnome-keyring on that bus.
set(QUORVANE_TEST_RUNNER ${PROJECT_SOURCE_DIR}/tests/support/run-isolated.sh)

function(add_quorvane_test)
  cmake_parse_arguments(T "DBUS;KEYRING;XVFB" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT T_NAME OR NOT T_SOURCES)
    message(FATAL_ERROR "add_quorvane_test needs NAME and SOURCES")
  endif()
  set(target test_${T_NAME})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE quorvane_settings quorvane_test_support Qt6::Test ${T_LIBS})

  set(runner_args)
  if(T_XVFB)
    list(APPEND runner_args --xvfb)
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
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LANG=en_US.UTF-8;LC_ALL=C.UTF-8;QUORVANE_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output;${offline};${T_ENV}")
  if(T_XVFB)
    # xvfb-run -a can hand the same display to two servers started at once.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK xvfb)
  endif()
endfunction()
