#include "platform/dialogs/described_area_role.h"

// AT-SPI has a chart role of its own, which readers announce as a chart with its description.
const QAccessible::Role kDescribedAreaRole = QAccessible::Chart;
