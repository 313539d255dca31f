// The framework's start-up order. See framework.h.
#include "framework/framework.h"

#include "core/startup.h"
#include "font/vyx.h"
#include "mouse/mouse.h"
#include "platform/platform.h"
#include "statuspanel/panel.h"

// Runs the start-ups in order, configuration before the LoadFont that uses FontName; the flag is
// set first, so even a nested call returns at once.
void StartFramework(int argc, char** argv) {
    static bool started = false;
    if (started) return;
    started = true;
    platform::Start(argc, argv);
    ReadConfiguration();
    CoreStartup();
    LoadFont();
    MouseStartup();
    PanelStartup();
}
