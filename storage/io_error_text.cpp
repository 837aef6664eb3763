#include "storage/io_error_text.h"

#include "platform/files/text_file.h"

std::string IoErrorText(int code) {
    switch (code) {
        case 1:
            return "Número de función no válido";
        case IoCode::FileNotFound:
            return "Fichero no encontrado";
        case IoCode::PathNotFound:
            return "Trayectoria no encontrada";
        case IoCode::TooManyOpenFiles:
            return "Demasiados ficheros abiertos";
        case IoCode::FileInUse:
            return "Fichero en uso por otro programa";
        case IoCode::ReadError:
            return "Error de lectura en el disco";
        case IoCode::HiddenText:
            return "Fin de texto antes del final del fichero, sin bloqueo para moverlo";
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

std::string EventsFailureText(int code) {
    return "Los tiempos se han grabado, pero no los sucesos del test (fichero .eventos.csv): " +
           IoErrorText(code);
}
