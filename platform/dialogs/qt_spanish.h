#pragma once

// Makes Qt's own texts (the buttons of message boxes, the file dialog's labels, its dates and
// sizes) Spanish, like every text of the program: loads Qt's Spanish translation, from the
// folder "translations" beside the program first (the Windows installation) and then from Qt's
// own translations folder (the system's package), and makes Spanish the default locale. Once
// per application; without a translation found, only the locale changes.
void UseSpanishForQt();
