#include "platform/dialogs/described_area_role.h"

// UI Automation has no chart control type (Qt would give a custom one, announced by no
// name); an image is read with its name and full description.
const QAccessible::Role kDescribedAreaRole = QAccessible::Graphic;
