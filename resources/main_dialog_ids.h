#pragma once

// Identifiers of the controls that both editions' main windows hold alike.
enum MainDialogId {
    ID_FILE_NAME = 100,       // the file name box
    ID_DIRECTORY_TEXT = 101,  // the current directory
    ID_DIRECTORY_LIST = 103,  // directories and drives
    ID_ALL_NUMBERS = 105,
    ID_EVEN_NUMBERS = 106,
    ID_ODD_NUMBERS = 107,
    ID_DESCENDING = 109,
    ID_APPEND = 111,  // "Añadir"; 112 is "Sobreescribir"
    ID_RUN_TEST = 130,
    ID_SAVE = 131,
    ID_KEY = 132,
    ID_LOAD = 134,
    ID_QUIT = 200,
};
