# Device sources of the platform library and their tests (window, printer,
# DOS files), included by this folder's CMakeLists.txt.
set(LOMI_PLATFORM_DEVICE_SOURCES)
set(LOMI_PLATFORM_DEVICE_TESTS)
