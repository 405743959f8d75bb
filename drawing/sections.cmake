# Section drawings: sources and tests, included by this folder's CMakeLists.txt.
set(LOMI_DRAWING_SECTION_SOURCES)
set(LOMI_DRAWING_SECTION_TESTS)
