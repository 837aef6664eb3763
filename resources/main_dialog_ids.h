#pragma once

// Identifiers of the main windows' controls: first those both editions hold alike, then each
// edition's own (the two templates give some numbers different controls).
enum MainDialogId {
    ID_FILE_NAME = 100,       // the file name box
    ID_DIRECTORY_TEXT = 101,  // the current directory
    ID_DIRECTORY_LIST = 103,  // directories and drives
    ID_ALL_NUMBERS = 105,
    ID_EVEN_NUMBERS = 106,
    ID_ODD_NUMBERS = 107,
    ID_ASCENDING = 108,
    ID_DESCENDING = 109,
    ID_APPEND = 111,     // "Añadir"
    ID_OVERWRITE = 112,  // "Sobreescribir"
    ID_RUN_TEST = 130,
    ID_SAVE = 131,
    ID_KEY = 132,
    ID_LOAD = 134,
    ID_QUIT = 200,
};

// The full edition's own controls.
enum FullDialogId {
    ID_CROSS_OUT = 201,
    ID_LINE_VERTICAL = 203,
    ID_LINE_HORIZONTAL = 204,
    ID_LINE_NONE = 205,
    ID_LINE_RANDOM = 206,
    ID_RESHUFFLE = 208,  // "Aleatorizar (s)"
    ID_METRONOME_MS = 210,
    ID_TIME_LIMIT = 212,
    ID_PRACTICE = 213,
};

// The basic edition's own controls.
enum BasicDialogId {
    ID_BASIC_VERTICAL = 202,
    ID_BASIC_HORIZONTAL = 203,
    ID_BASIC_RANDOM = 204,
    ID_BASIC_NONE = 205,
    ID_BASIC_CROSS_OUT = 206,
    ID_BASIC_METRONOME = 207,  // beats per minute
};
