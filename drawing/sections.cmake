# Section drawings: sources and tests, included by this folder's CMakeLists.txt.
set(LOMI_DRAWING_SECTION_SOURCES ${CMAKE_CURRENT_LIST_DIR}/section_drawing.cpp)
set(LOMI_DRAWING_SECTION_LIBS lomi_section lomi_shell)
set(LOMI_DRAWING_SECTION_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/section_drawing_test.cpp)
# The drawings' letters come from the delivered stroke font; the test
# executable is made after this file is read.
cmake_language(DEFER CALL add_dependencies drawing_tests lomi_stroke_font)
