#include "platform/window_system.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kNoDisplayMessage =
    "Vadov: no hay ninguna pantalla en la que mostrar las ventanas del programa.\n"
    "Ejecútelo desde un escritorio gráfico (X11 o Wayland), o indique la pantalla con las "
    "variables DISPLAY o WAYLAND_DISPLAY.\n";

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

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

ConnectingMessages* connecting = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayMessage, stderr);
        std::_Exit(kNoDisplayExitCode);
    }
    connecting->held.push_back(HeldMessage{type, QByteArray(context.category), text});
}

// Whether Qt's native Wayland platform is installed (Debian's qt6-wayland): in Qt's own plugin
// folder or in one that QT_PLUGIN_PATH names.
bool waylandPlatformInstalled() {
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

}  // namespace

WindowSystemChoice ChooseWindowSystem() {
    WindowSystemChoice choice;
    if (set("QT_QPA_PLATFORM")) {
        choice.userChoice = true;
        return choice;
    }
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland =
        set("WAYLAND_DISPLAY") || (session != nullptr && std::strcmp(session, "wayland") == 0);
    const bool x = set("DISPLAY");
    // On a Wayland desktop native Wayland holds the test screen in front where XWayland does not
    // always (a compositor's window switcher may leave an X window demoted below its panels),
    // so it comes first when Qt can use it; otherwise the desktop's XWayland.
    if (wayland && (waylandPlatformInstalled() || !x)) choice.platforms = "wayland";
    if (x) choice.platforms = choice.platforms.empty() ? "xcb" : choice.platforms + ";xcb";
    return choice;
}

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
    messages.previous = qInstallMessageHandler(holdMessage);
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
