// Vyx. See vyx.h.
#include "font/vyx.h"

void LoadFont() {}
