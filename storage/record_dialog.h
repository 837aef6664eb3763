#pragma once

#include <string>

#include "platform/dialogs/window.h"
#include "storage/results_format.h"

// The record chooser "Elección de registro": lists a results file's records by their keys;
// a double click on an entry reads that record into the run state and repaints the results
// panel behind the chooser, which stays open until "Cancelar", Escape or Close.
class TRecordDialog : public TDialog {
  public:
    TRecordDialog(TDialog* parent, const std::string& fileName, RecordLayout layout);
    void SetupWindow() override;
    void Command(int id, int notification) override;

    void ListRecords();
    void LoadSelectedRecord(int notification);

    const std::string& RecordFileName;

  private:
    RecordLayout layout_;
    ListedText listed_;  // what the last listing saw of the file
};

// The caption of the messages of loading.
inline constexpr const char* kLoadCaption = "VADOV - Cargar Datos";

// The message of a double click on an entry of a file that changed since it was listed.
inline std::string ChangedSinceListedText() {
    return "El fichero ha cambiado desde que se listó: la lista se ha leído de nuevo. Elija "
           "otra vez el registro.";
}
