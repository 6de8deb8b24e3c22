# Code page 932 by our own table against the C library's converter.
add_executable(unit_codepage codepage/CodePage932Test.cpp)
target_link_libraries(unit_codepage PRIVATE platform_codepage GTest::gtest_main)
target_compile_definitions(unit_codepage PRIVATE MORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}/source")
gtest_discover_tests(unit_codepage PROPERTIES LABELS unit)
