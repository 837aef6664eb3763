// The yardstick for start-up time and memory: a bare Qt Widgets program that shows one window
// of the main window's size, with one line of text, and runs its message loop.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Ventana mínima de Qt"));
    window.setWindowTitle(QStringLiteral("Ventana mínima"));
    window.resize(602, 397);
    window.show();
    return app.exec();
}
