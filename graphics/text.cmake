# Stroke-font text and the graphic input line: sources and tests, included by
# this folder's CMakeLists.txt.
set(LOMI_GRAPHICS_TEXT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/stroke_font.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/input_line.cpp)
set(LOMI_GRAPHICS_TEXT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/stroke_font_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/stroke_test_support.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/input_line_test.cpp)

# The tests draw with the delivered font, so it must be built before they run.
function(lomi_graphics_text_test_needs)
  if(TARGET graphics_tests AND TARGET lomi_stroke_font)
    add_dependencies(graphics_tests lomi_stroke_font)
  endif()
endfunction()
cmake_language(DEFER CALL lomi_graphics_text_test_needs)
