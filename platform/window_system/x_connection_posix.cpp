/*
 * Reaches the X connection that Qt itself opened and looks up atoms on it.
 */
#include "platform/window_system/x_connection_posix.h"

#include <QGuiApplication>
#include <cstring>

xcb_connection_t* ProgramXConnection() {
    if (qGuiApp == nullptr) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t KnownXAtom(xcb_connection_t* connection, const char* name) {
    // The 1 is only_if_exists: the server answers XCB_ATOM_NONE for an unknown name instead of
    // creating the atom.
    auto reply = TakeXReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
