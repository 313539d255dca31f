// The framework's start: one call at the top of a program's main.
//
//     int main(int argc, char** argv) {
//         StartFramework(argc, argv);
//         ... draw into the virtual screen, call PollHook() once per pass ...
//         rtl::Halt(0);   // the normal end: the exit procedures and the report run
//     }
//
// StartFramework puts the platform together (platform::Start), then runs each module's start-up once,
// in this order: the configuration from "tandrel.ini" (the INI module), the core (exit procedure,
// Graph, virtual screen, information panel, log), the Vyx font, the mouse, the Nyra status panel.
// A second call does nothing.
#pragma once

// Starts the platform and every module in order: configuration (tandrel.ini), graphics and the virtual
// screen with its information panel, the log's start-up lines, the font, the mouse and the status
// panel. Call it first in main; then call PollHook once per pass of the main loop.
void StartFramework(int argc, char** argv);
