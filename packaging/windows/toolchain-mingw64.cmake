# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which
# std::thread and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VADOV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VADOV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VADOV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VADOV_MINGW}-windres)
# VADOV_QT_PREFIX and VADOV_XLSXWRITER_PREFIX: where the Qt and the libxlsxwriter for Windows
# are, searched like the compiler's own files.
set(CMAKE_FIND_ROOT_PATH /usr/${VADOV_MINGW} ${VADOV_QT_PREFIX} ${VADOV_XLSXWRITER_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
