# Device sources of the platform library and their tests (window, printer,
# DOS files), included by this folder's CMakeLists.txt.
set(LOMI_PLATFORM_DEVICE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/printer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dos_files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/window_backend.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/window_backend_sdl.cpp)
set(LOMI_PLATFORM_DEVICE_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/devices_dos_files_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/devices_printer_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/window_keys_test.cpp)

# The window smoke test runs the demo under a virtual X server and grabs the
# X screen itself, so it needs only Xvfb at run time and Xlib to build.
pkg_check_modules(LOMI_X11 IMPORTED_TARGET x11)
if(LOMI_X11_FOUND)
  lomi_add_tests(window_smoke_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/window_smoke_test.cpp
    LIBS PkgConfig::LOMI_X11)

  # The demo may be defined after this file is included: look for it once the
  # whole folder has been read.
  function(lomi_connect_window_smoke_test)
    if(TARGET lomi-platform-demo)
      target_compile_definitions(window_smoke_tests PRIVATE
        LOMI_PLATFORM_DEMO="$<TARGET_FILE:lomi-platform-demo>")
      add_dependencies(window_smoke_tests lomi-platform-demo)
    endif()
  endfunction()
  cmake_language(DEFER CALL lomi_connect_window_smoke_test)
else()
  message(STATUS "Xlib not found: the window smoke test is not built")
endif()
