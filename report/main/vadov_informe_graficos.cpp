// vadov-informe-graficos: vadov-informe with the chart and the report, which vadov-informe runs
// in its place for --grafico and --pdf.
#include <string>
#include <vector>

#include "platform/system/console.h"
#include "report/informe.h"
#include "report/informe_pictures.h"

int main(int argc, char** argv) { return RunInforme(ConsoleArguments(argc, argv), WritePictures); }
