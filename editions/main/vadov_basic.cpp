// vadov-basic: the basic edition.
#include "app/vadov_app.h"
#include "editions/basic_edition.h"
#include "editions/basic_line.h"
#include "platform/base/gdi.h"

int main() {
    LinePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    int exitCode;
    {
        // The inner block destroys app before DeleteObject runs, so the pen outlives the timer
        // callbacks that draw with it.
        TVadovApp app(BasicEdition);
        exitCode = app.Run();
    }
    DeleteObject(LinePen);
    LinePen = nullptr;
    return exitCode;
}
