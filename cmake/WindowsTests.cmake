# The unit and simulation suites built for Windows, from their own list files, for the
# Linux tree to run under wine (tests/windows): this tree runs nothing itself, so no case
# is discovered here. GoogleTest is built from Debian's own source (googletest).
set(MORVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# (Its own file names the GTest:: targets.)
include(GoogleTest)
function(gtest_discover_tests)
endfunction()

include_directories(${PROJECT_SOURCE_DIR}/tests)
add_subdirectory(tests/unit)
add_subdirectory(tests/sim)
