// Nyra's status panel. See panel.h.
#include "statuspanel/panel.h"

void PanelStartup() {}
