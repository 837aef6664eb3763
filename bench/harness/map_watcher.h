#pragma once
// Watches the X server for top-level windows being mapped, as the events arrive (no polling),
// and presses keys through XTest as a user would.

#include <X11/Xlib.h>

#include <regex>
#include <string>

class MapWatcher {
  public:
    // Connects to $DISPLAY and asks for the root window's map events. False when it cannot.
    bool Open();
    ~MapWatcher();

    // Waits until a window whose title matches pattern is mapped, at most until deadlineNs
    // (monotonic clock). Its id and the moment its map event was read are given back.
    bool AwaitMap(const std::regex& pattern, long long deadlineNs, Window& window, long long& atNs);

    // Presses and lets go of Return once the window has the keyboard focus (at most 1 s).
    // False when it never got it (the key is pressed all the same).
    bool PressReturnIn(Window window);

    // Reads and drops the events of earlier runs.
    void Drain();

  private:
    bool next(XEvent& event, long long deadlineNs);
    std::string title(Window window);

    Display* display_ = nullptr;
};
