#pragma once

#include <string>

// The message for an I/O result code of a failed open (UTF-8):
//   1 "Número de función no válido", 2 "Fichero no encontrado", 3 "Trayectoria no encontrada",
//   4 "Demasiados ficheros abiertos", 32 "Fichero en uso por otro programa" (another program
//   holds the file's lock), 100 "Error de lectura en el disco", and for any other
//   code "Error número " and the code right-aligned in 4 characters ('Error número    5').
std::string IoErrorText(int code);

// The message for a save whose record was not found where it was written when read back.
std::string NotVerifiedText();

// The notice for a save that removed a lock file another PC had left standing too long.
std::string TakenOverLockText();

// The message for a save whose file was opened but whose writing or closing failed.
std::string WriteFailureText();

// The message for a save whose record was written but whose events file could not be: the
// record stays, so the times of the test are not lost for want of the events.
std::string EventsFailureText(int code);

// The message for a save refused because the file name box cut a longer name at its limit of
// that many characters.
std::string NameCutText(int limit);
