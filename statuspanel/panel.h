// Nyra's status panel.
#pragma once

// The module's start-up: timers, the poll chain, its part of the information panel, the exit button.
void PanelStartup();
