#pragma once

// Hands the activation and the keyboard to the innermost modal dialog, from the message loop a
// moment later.
void GiveActivationToModal();

// Lets go of the pause that GiveActivationToModal starts, with what it holds.
void StopModalHandBack();
