# Run at install time: writes a menu entry whose Exec names the installed program by its
# absolute path, so that the entry starts it even when the prefix's bin is not on PATH (an
# installation into the user's own folder); the entry's arguments after the program stay.
# ENTRY_SOURCE, PROGRAM and BINDIR/DATADIR (relative to the prefix) come from the caller, and
# ENTRY_NAME where the entry is not named after the program; CMAKE_INSTALL_PREFIX is the prefix
# of this installation.
file(READ "${ENTRY_SOURCE}" text)
set(program "${CMAKE_INSTALL_PREFIX}/${BINDIR}/${PROGRAM}")
if(program MATCHES "[ \t\"\\\\`$]")
  # The entry's quoting: inside double quotes, these four are escaped with a backslash.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REGEX REPLACE "\nExec=[^ \n]*" "\nExec=${program}" text "${text}")
if(NOT ENTRY_NAME)
  set(ENTRY_NAME "${PROGRAM}")
endif()
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DATADIR}/applications/${ENTRY_NAME}.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${text}")
# The install script's variables are shared by every entry it writes.
unset(ENTRY_NAME)
