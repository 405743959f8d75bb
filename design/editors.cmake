# Dimension editors and results panel: sources and tests, included by this
# folder's CMakeLists.txt.
set(LOMI_DESIGN_EDITOR_SOURCES)
set(LOMI_DESIGN_EDITOR_TESTS)
