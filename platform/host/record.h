// Recording the window's input as an input script (TANDREL_RECORD=FILE), so that a session can be
// replayed headless: with the same seed the replay gives the same pictures (a bug report is a script).
//
// Every piece of host input is written when it reaches the program, after a "wait N frames" with the
// passes of the main loop since the one before (host/pump applies input at pass points, so the pass
// says where in the program it landed): keys as "down", "up" and "repeat" (the host's key repeat)
// with their script names, the window losing the focus as "up all", pointer motion as the mickeys it
// gave the mouse driver ("move DX DY"), buttons as "press" and "release", a Ctrl+F5 screenshot as a
// "screenshot" line with its file. The passes count from the first time the pump took input, where a
// replayed script starts too. Each line is flushed as it is written, so a session that crashes leaves
// its script whole up to the crash. The lock states the window takes over from the host when it gets
// the focus are not written: a replay starts from the PC's own.
//
// Owns: the recording file and the pass of the last line. Calls: host/keymap (key names), pc's pass
// count.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/keymap.h"

namespace host {

// Starts recording into `path` (created or replaced). False with the reason when it cannot be opened.
bool StartRecording(const std::string& path, std::string& error);
void StopRecording();
bool Recording();

// The first input the pump takes: the passes of the recording count from here.
void MarkRecordingStart();

// One piece of input as it reaches the program.
void RecordKeyDown(HostKey key, bool repeat);
void RecordKeyUp(HostKey key);
void RecordAllKeysUp();
void RecordMotion(int dxMickeys, int dyMickeys);
void RecordButtons(uint8_t pressed, uint8_t released);  // bits: 0 left, 1 right, 2 middle
void RecordScreenshot(const std::string& path);
// A comment line ("the window was closed").
void RecordNote(const std::string& text);

}  // namespace host
