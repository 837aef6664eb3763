// Writes the program's icon as a PNG file for installing: write_icon <path>.
#include <cstdio>

#include "platform/drawing/icon_file.h"
#include "resources/templates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: write_icon <fichero.png>\n");
        return 2;
    }
    return SaveIconAsPng(MAIN_ICON, argv[1]) ? 0 : 1;
}
