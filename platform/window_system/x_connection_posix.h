#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The program's own connection to the X server, or null when it runs on another window system.
xcb_connection_t* ProgramXConnection();

// The atom of an X name the server already knows; XCB_ATOM_NONE when no client has named it.
xcb_atom_t KnownXAtom(xcb_connection_t* connection, const char* name);

// A reply of xcb, freed as xcb asks.
template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> TakeXReply(Reply* reply) {
    return XReply<Reply>(reply, &std::free);
}
