#pragma once

// Makes assistive technology announce the program's radio buttons, which never change their
// own state, as radio buttons with their checked state (Qt reports a checkable button that is
// not auto-exclusive as a check box). Safe to call more than once.
void InstallRadioAccessibility();
