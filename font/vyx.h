// Vyx: the 8x16 bitmap font and text output.
#pragma once

// The module's start-up: loads the font named by FontName.
void LoadFont();
