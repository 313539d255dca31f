// The mouse module. See mouse.h.
#include "mouse/mouse.h"

void MouseStartup() {}
