# Stroke-font text and the graphic input line: sources and tests, included by
# this folder's CMakeLists.txt.
set(LOMI_GRAPHICS_TEXT_SOURCES)
set(LOMI_GRAPHICS_TEXT_TESTS)
