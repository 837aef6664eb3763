#pragma once

// Keys that the X server addresses to a disabled window (one whose modal dialog runs) are
// dropped before Qt hands them on to whatever window it holds active, and the keyboard focus
// moved onto such a window goes back to the modal dialog. Installed once by the application
// object; does nothing on other window systems.
void InstallDisabledWindowKeyFilter();
void RemoveDisabledWindowKeyFilter();
