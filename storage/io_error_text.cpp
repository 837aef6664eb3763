#include "storage/io_error_text.h"

std::string IoErrorText(int code) {
    switch (code) {
        case 1:
            return "Número de función no válido";
        case 2:
            return "Fichero no encontrado";
        case 3:
            return "Trayectoria no encontrada";
        case 4:
            return "Demasiados ficheros abiertos";
        case 32:
            return "Fichero en uso por otro programa";
        case 100:
            return "Error de lectura en el disco";
        default: {
            std::string number = std::to_string(code);
            if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
            return "Error número " + number;
        }
    }
}

std::string WriteFailureText() {
    return "Error de escritura en el disco: los datos no se han grabado";
}
