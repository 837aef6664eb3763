// vadov-informe: the records of a results file as a table, CSV, a chart or a printed report.
#include <string>
#include <vector>

#include "report/informe.h"

int main(int argc, char** argv) {
    return RunInforme(std::vector<std::string>(argv + 1, argv + argc));
}
