// The framework's configuration and the core's start-up.
//
// The settings live in section "TandInfo" of "tandrel.ini"; each starts at its default and takes the
// configured value only when the key is present, is a number where a number is wanted, and fits the
// setting's range (otherwise the default stays). ReadConfiguration reads them and rewrites the file,
// which therefore holds the section's header after the first start.
//
// CoreStartup installs the framework's exit procedure, detects Windows, starts Graph with the
// configured driver and mode, installs the virtual screen (when the mode allows it), clears it, draws
// the information panel at its bottom with the palette strip, and writes three lines to the log.
// A failing InitGraph is the fatal message "Tandrel: InitGraph: Graphics error: <text>.".
//
// Owns the settings and the core globals. Calls the INI reader, the log, the exit procedure, the
// keyboard and palette helpers, Graph and the virtual screen.
#pragma once

#include <cstdint>
#include <string>

// --- Settings ---------------------------------------------------------------------------------------

extern uint8_t OutWaitState;     // ticks between the status panel's timer slots, default 40
extern std::string FontName;     // the bitmap font's file, default "cours16.fnt"
extern std::string GrPath;       // InitGraph's driver path, default empty
extern int16_t GrDriverFPC;      // default 15, 256 colours
extern int16_t GrModeFPC;        // default 30009, 640 x 480
extern int16_t VirtualMaxX;      // the virtual screen's requested size, default 2000 x 2000
// The virtual screen's requested height, default 2000.
extern int16_t VirtualMaxY;

// The generated font the build puts beside the programs; found there when the working folder has none.
constexpr const char* DefaultFontName = "cours16.fnt";

// The configuration file and its section.
constexpr const char* ConfigurationFileName = "tandrel.ini";
constexpr const char* ConfigurationSection = "TandInfo";

// --- Core globals -----------------------------------------------------------------------------------

// True in a DOS window under Windows (DetectWindows at start-up).
extern bool UnderWindows;
extern int16_t InfoPanelY;   // top line of the information panel: GetMaxY - 40
extern int16_t InfoPanelX;   // next free column of the information panel; modules advance it
// ScreenMaxX and ScreenMaxY, the display's size, are the view's (vscreen/view.h).

// --- Start-up steps -----------------------------------------------------------------------------------

// The INI module's start-up: reads the settings from "tandrel.ini" and rewrites it.
void ReadConfiguration();
// The core's start-up, after ReadConfiguration.
void CoreStartup();

// "GNU C++ 12.2.0", "Clang 16.0.6", ...: the compiler that built the framework.
std::string CompilerName();

// --- For tests ------------------------------------------------------------------------------------

// The settings at their defaults and the core globals at their start values.
void ResetCoreState();
