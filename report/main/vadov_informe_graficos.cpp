// vadov-informe-graficos: vadov-informe with the chart and the report, which vadov-informe runs
// in its place for --grafico and --pdf.
#include <string>
#include <vector>

#include "platform/system/console.h"
#include "report/report_pictures.h"
#include "report/report_run.h"

int main(int argc, char** argv) { return RunReport(ConsoleArguments(argc, argv), WritePictures); }
