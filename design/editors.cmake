# Dimension editors and results panel: sources and tests, included by this
# folder's CMakeLists.txt.
set(LOMI_DESIGN_EDITOR_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results_panel.cpp)
set(LOMI_DESIGN_EDITOR_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/editor_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/editor_flow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_design_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_program_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/results_panel_test.cpp)

# The end-to-end tests compare the results panel with the section calculator
# and run the whole program with the key scripts of tests/scripts.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tests/editor_session.cpp PROPERTIES
  COMPILE_DEFINITIONS "LOMI_SECTION_CALCULATOR=\"$<TARGET_FILE:lomi-section>\"")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tests/e2e_program_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "LOMI_PROGRAM=\"$<TARGET_FILE:lomi>\"")
cmake_language(DEFER CALL add_dependencies design_tests lomi-section lomi)
