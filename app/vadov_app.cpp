/*
 * Hands its Edition by reference to the main window it creates.
 */
#include "app/vadov_app.h"

#include "app/main_window.h"

TVadovApp::TVadovApp(const Edition& edition) : TApplication("Vadov"), edition_(edition) {}

void TVadovApp::InitMainWindow() { SetMainWindow(new TMainWindow(edition_)); }
