#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/dialog_template.h"

// The controls that both editions' main windows hold alike, in their template order.

// The file panel: its labels, the file name box (100), the directory (101) and the list (103).
std::vector<ControlTemplate> FilePanelControls();
// Append or overwrite (111, 112), their group (113), "Grabar" (131) and the key box (132, 133).
std::vector<ControlTemplate> SaveControls();

// The controls of several runs, in order.
std::vector<ControlTemplate> Joined(std::initializer_list<std::vector<ControlTemplate>> runs);
