/*
 * Builds the Spanish messages about files that could not be opened, read or saved as meant.
 * IoErrorText maps a result code to its text, and EventsFailureText appends that text to its own.
 * SaveOutcomeText picks IoErrorText for a file that did not open and WriteFailureText for one that
 * did.
 */
#include "storage/io_error_text.h"

#include "platform/files/text_file.h"

// IoCode::Ok has no case and would come out as an error number, so callers test for success first.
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
        // The text promises that nothing was saved, so this code fits just a refusal made before
        // the file is changed.
        case IoCode::NoReadWriteOpen:
            return "La carpeta compartida no permite modificar ficheros abiertos (un montaje gvfs "
                   "del escritorio, smb:// o sftp://), y esta grabación tendría que cambiar el "
                   "fichero por dentro: no se ha grabado nada. Móntela con mount -t cifs o con "
                   "sshfs, o grabe en un fichero nuevo y junte después los ficheros con "
                   "vadov-informe";
        case IoCode::NoSharedLock:
            return "La carpeta compartida no mantiene los bloqueos entre ordenadores y no admite "
                   "el fichero de bloqueo: otro ordenador podría borrar registros. Móntela con "
                   "bloqueos (montaje del sistema NFS o SMB) o grabe un fichero de resultados "
                   "por ordenador y júntelos después con vadov-informe";
        default: {
            std::string number = std::to_string(code);
            // The test also guards the unsigned subtraction: 12 gets two spaces in front, while
            // 12345 stays as it is instead of wrapping to a huge count.
            if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
            return "Error número " + number;
        }
    }
}

std::string NotVerifiedText() {
    return "No se ha podido comprobar la grabación: al releer el fichero, el registro no estaba "
           "donde se escribió. Los datos anteriores no se han tocado; compruebe el fichero y "
           "vuelva a grabar";
}

// The two minutes are part of the wording, so the age at which a lock file is removed must agree
// with it.
std::string TakenOverLockText() {
    return "Se ha retirado un fichero de bloqueo que otro ordenador dejó hace más de dos "
           "minutos: compruebe que el último registro grabado desde ese ordenador está completo";
}

std::string WriteFailureText() {
    return "Error de escritura en el disco: los datos no se han grabado";
}

std::string EventsFailureText(int code) {
    // IoErrorText completes the sentence after the colon, so a code without a case still shows its
    // number there.
    return "Los tiempos se han grabado, pero no los sucesos del test (fichero .eventos.csv): " +
           IoErrorText(code);
}

std::string NameCutText(int limit) {
    return "El nombre escrito en «Fichero:» tiene más de " + std::to_string(limit) +
           " caracteres y se ha cortado: no se ha grabado nada, porque lo que queda nombra otro "
           "fichero. Elija la carpeta en la lista «Directorios:» y escriba en «Fichero:» solo el "
           "nombre del fichero";
}
