# Writes a C++ source that holds a file's bytes as an array, for data built into a program:
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DNAME=<array name> -P embed_file.cmake
# The source defines `const unsigned char NAME[]` and `const std::size_t NAMESize`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes to a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(name_of_input ${INPUT} NAME)
file(WRITE ${OUTPUT}
     "// Made at build time from ${name_of_input}.\n#include <cstddef>\n\n"
     "extern const unsigned char ${NAME}[];\nextern const std::size_t ${NAME}Size;\n\n"
     "const unsigned char ${NAME}[] = {\n    ${bytes}\n};\n"
     "const std::size_t ${NAME}Size = ${size};\n")
