#include "app/chart_description.h"

#include <algorithm>
#include <cstdlib>

#include "app/chart_text_format.h"

namespace {

// The run's numbers as the curve draws them: every one, the even or the odd ones.
std::string NumberSet(int step, int first) {
    if (step == 1) return "todos los números";
    return first == 0 ? "los números pares" : "los números impares";
}

std::string Trimmed(const std::string& text) {
    const auto start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

std::string ChartDescription(const TTestRun& run, ChartEdition edition) {
    double total = 0;
    for (double t : run.HitTimes) total += t;
    std::string text = "Tiempo total = " + Trimmed(FormatMinSec(total));
    if (edition == ChartEdition::Full) {
        text += ". Tiempo corregido = " + Trimmed(FormatMinSec(total - run.Correction, true)) +
                ". Corrección = " + Trimmed(FormatMinSec(run.Correction)) +
                ". Tarea preliminar = " + Trimmed(FormatMinSec(run.PracticeTime));
    }
    const int step = std::abs(static_cast<int>(run.Step));
    const int first = step + run.EndNumber - 100;
    // Before any test (or with a step the main window never sets) the panel draws no curve.
    if (step == 0 || step > 2 || first < 0 || first > 99) return text + ". Sin curva de tiempos.";
    text += ". Curva de " + NumberSet(step, first) + ", tiempos en segundos:";
    const int last = std::min<int>(run.EndNumber, 99);
    for (int n = first; n <= last; n += step) {
        text += n == first ? " " : ", ";
        if (n < 10) text += '0';
        text += std::to_string(n) + ": " + Trimmed(FormatOneDecimal(run.HitTimes[n], 1));
    }
    return text + ".";
}
