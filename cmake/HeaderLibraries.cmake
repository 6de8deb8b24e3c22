# The header-only libraries, each a CMake target from its Debian package
# (libcli11-dev, nlohmann-json3-dev, libtomlplusplus-dev): a program that uses one links
# its target. The Windows build finds the copies scripts/deps --windows puts into its
# prefix, beside the cross-built libraries.
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)

# toml++'s own package file links its shared library (TOML_HEADER_ONLY=0), which has no
# Windows build and would bypass the parser's fault hooks that shell/Settings.cpp
# compiles in: the target is ours, header-only.
if(NOT TARGET morvane::tomlplusplus)
  find_path(MORVANE_TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h REQUIRED
            DOC "The folder holding toml++/toml.h (libtomlplusplus-dev)")
  add_library(morvane::tomlplusplus INTERFACE IMPORTED)
  set_target_properties(morvane::tomlplusplus PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${MORVANE_TOMLPLUSPLUS_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
endif()
