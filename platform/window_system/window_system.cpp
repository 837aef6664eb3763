#include "platform/window_system/window_system.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kNoDisplayMessage =
    "Vadov: no hay ninguna pantalla en la que mostrar las ventanas del programa.\n"
    "Ejecútelo desde un escritorio gráfico (X11 o Wayland), o indique la pantalla con las "
    "variables DISPLAY o WAYLAND_DISPLAY.\n";

// While Qt connects, its messages are held back: when it cannot connect, it says so in English
// with the plugins it tried and then aborts; the user gets the Spanish message alone instead.
// When it connects, what it said is handed on as usual.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct ConnectingMessages {
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};

// Qt's message handler is a plain function: it reaches what it holds through this pointer,
// which is set only while the application object is made.
ConnectingMessages* connecting = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayMessage, stderr);
        std::_Exit(kNoDisplayExitCode);
    }
    connecting->held.push_back(HeldMessage{type, QByteArray(context.category), text});
}

}  // namespace

bool ConnectWindowSystem(WindowSystemConnection& connection, const char* programName) {
    const WindowSystemChoice choice = ChooseWindowSystem();
    if (!choice.userChoice && choice.platforms.empty()) {
        std::fputs(kNoDisplayMessage, stderr);
        return false;
    }
    connection.args = {programName};
    if (!choice.userChoice)
        connection.args.insert(connection.args.end(), {"-platform", choice.platforms});
    for (std::string& arg : connection.args) connection.argv.push_back(arg.data());
    connection.argv.push_back(nullptr);
    connection.argc = static_cast<int>(connection.args.size());

    ConnectingMessages messages;
    connecting = &messages;
    messages.previous = qInstallMessageHandler(HoldMessage);
    connection.app = std::make_unique<QApplication>(connection.argc, connection.argv.data());
    qInstallMessageHandler(messages.previous);
    connecting = nullptr;
    for (const HeldMessage& message : messages.held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (messages.previous != nullptr) {
            messages.previous(message.type, context, message.text);
        } else {
            std::fprintf(stderr, "%s\n",
                         qPrintable(qFormatLogMessage(message.type, context, message.text)));
        }
    }
    return true;
}
