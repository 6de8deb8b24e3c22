# cmake -DIN=file -DOUT=source.cpp -DNAME=symbol -P EmbedBytes.cmake
# Writes a C++ source that defines `const unsigned char NAME[]` (the file's bytes) and
# `const unsigned long NAME_size`, in namespace sdlplat.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Written by cmake/EmbedBytes.cmake from ${IN}.\nnamespace sdlplat {\n"
  "extern const unsigned char ${NAME}[];\nextern const unsigned long ${NAME}_size;\n"
  "const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
  "const unsigned long ${NAME}_size = ${size};\n}  // namespace sdlplat\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
