#!/usr/bin/env python3
"""Generates platform/host/keytable.cpp, the host key table of the PC keyboard, from PC-KEYBOARD.tsv.

    tools/make_keytable.py tools/data/PC-KEYBOARD.tsv /usr/include/SDL2/SDL_scancode.h > platform/host/keytable.cpp
    tools/make_keytable.py tools/data/PC-KEYBOARD.tsv /usr/include/SDL2/SDL_scancode.h --check platform/host/keytable.cpp

The table (one row per key of a US 101/102-key keyboard, kept in tools/data/) gives the word int 16h
returns for each modifier; SDL_scancode.h gives the numbers of SDL's scancodes, so the program needs
neither file at run time. Run it again when the key table changes; the output is checked in, and the
test keytable_generated (--check) fails while the checked-in file differs from what the table gives.

Choices made where the key table lists several answers (the same ones the keymap documents):
- Alt combinations that only the extended functions return (notes "alt: fn10h only", and Alt+Enter)
  are stored as xxF0h, as the BIOS keeps them: int 16h 10h gives xx00h, 00h drops them.
- The keypad's centre 5 in its cursor form (4C00h) is stored as 4CF0h for the same reason.
- Ctrl+Print Screen gives 7200h (three of the five sources).
- Print Screen also answers to SDL_SCANCODE_SYSREQ, which some SDL back-ends report for it.
"""
import re
import sys

MODIFIERS = {
    # SDL name: (flags1 bits, flags2 bits, flags3 bits) held while the key is down
    "LSHIFT": ("flags1::LeftShift", "0", "0"),
    "RSHIFT": ("flags1::RightShift", "0", "0"),
    "LCTRL": ("flags1::Ctrl", "flags2::LeftCtrl", "0"),
    "RCTRL": ("flags1::Ctrl", "0", "flags3::RightCtrl"),
    "LALT": ("flags1::Alt", "flags2::LeftAlt", "0"),
    "RALT": ("flags1::Alt", "0", "flags3::RightAlt"),
}
LOCKS = {
    # SDL name: (flags1 bit toggled, flags2 bit held)
    "SCROLLLOCK": ("flags1::ScrollLock", "flags2::ScrollLockHeld"),
    "NUMLOCKCLEAR": ("flags1::NumLock", "flags2::NumLockHeld"),
    "CAPSLOCK": ("flags1::CapsLock", "flags2::CapsLockHeld"),
}
KEYPAD_DIGITS = {f"KP_{d}": d for d in range(10)}


def word(text):
    """A stored word from a table cell: '-' (nothing stored) is 0."""
    return 0 if text == "-" else int(text, 16)


def extended_only_form(value):
    """The BIOS's stored form of a word only int 16h 10h returns: character F0h."""
    return (value & 0xFF00) | 0xF0


def read_scancodes(header_path):
    numbers = {}
    with open(header_path) as header:
        for match in re.finditer(r"SDL_SCANCODE_([A-Z0-9_]+) = (\d+)", header.read()):
            numbers[match.group(1)] = int(match.group(2))
    return numbers


def read_rows(tsv_path):
    with open(tsv_path) as tsv:
        lines = tsv.read().splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:] if line.strip()]


def kind_of(sdl_name, pc_name):
    if sdl_name in MODIFIERS:
        return "Modifier"
    if sdl_name in LOCKS:
        return "Lock"
    if sdl_name == "PRINTSCREEN":
        return "PrintScreen"
    if sdl_name == "PAUSE":
        return "Pause"
    if sdl_name == "INSERT":
        return "Insert"
    if sdl_name.startswith("KP_") and "Num Lock" in pc_name:
        return "Keypad"
    if len(sdl_name) == 1 and sdl_name.isalpha():
        return "Letter"
    return "Ordinary"


def alt_word(row):
    value = word(row["alt"])
    notes = row["notes"]
    extended_only = "alt: fn10h only" in notes or "alt fn10h only" in notes or row["sdl_scancode"] == "SDL_SCANCODE_RETURN"
    if value and extended_only and (value >> 8) <= 0x84 and (value & 0xFF) == 0:
        return extended_only_form(value)
    return value


def make_entries(rows):
    entries = {}
    order = []
    for row in rows:
        sdl_name = row["sdl_scancode"].removeprefix("SDL_SCANCODE_")
        kind = kind_of(sdl_name, row["key"])
        entry = entries.get(sdl_name)
        if entry is None:
            entry = {
                "sdl": sdl_name, "pc": row["key"], "kind": kind,
                "words": [0, 0, 0, 0], "numlock": [0, 0], "digit": -1, "bits": ("0", "0", "0"),
            }
            entries[sdl_name] = entry
            order.append(sdl_name)
        normal, shift, ctrl = word(row["normal"]), word(row["shift"]), word(row["ctrl"])
        if kind == "Keypad" and "Num Lock on" in row["key"]:
            entry["numlock"] = [normal, shift]
            continue
        if kind == "Keypad":
            entry["pc"] = row["key"].replace(", Num Lock off", "")
        entry["words"] = [normal, shift, ctrl, alt_word(row)]
        if sdl_name in MODIFIERS:
            entry["bits"] = MODIFIERS[sdl_name]
        if sdl_name in LOCKS:
            entry["bits"] = (LOCKS[sdl_name][0], LOCKS[sdl_name][1], "0")
        if sdl_name in KEYPAD_DIGITS:
            entry["digit"] = KEYPAD_DIGITS[sdl_name]
    centre = entries["KP_5"]
    centre["words"][0] = extended_only_form(centre["words"][0])
    centre["numlock"][1] = extended_only_form(centre["numlock"][1])
    if entries["PRINTSCREEN"]["words"][2] == 0:
        entries["PRINTSCREEN"]["words"][2] = 0x7200
    entries["SYSREQ"] = dict(entries["PRINTSCREEN"], sdl="SYSREQ")
    order.append("SYSREQ")
    return [entries[name] for name in order]


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit(entries, scancodes):
    out = []
    out.append("// The host key table of the PC keyboard: SDL scancode -> the words int 16h returns.")
    out.append("//")
    out.append("// GENERATED by tools/make_keytable.py from tools/data/PC-KEYBOARD.tsv and SDL_scancode.h; do not edit by hand.")
    out.append("// The choices the generator makes where the key table lists several answers are in its header.")
    out.append("//")
    out.append("// Owns: the constant key table. Calls: nothing.")
    out.append('#include "platform/host/keymap.h"')
    out.append("")
    out.append('#include "platform/pc/bios_data.h"')
    out.append("")
    out.append("namespace host {")
    out.append("")
    out.append("using namespace pc::bios;")
    out.append("")
    out.append("// hostKey, name, pcName, kind, {normal, shift, ctrl, alt}, {Num Lock normal, shift}, keypad digit,")
    out.append("// flags1 / flags2 / flags3 bits")
    out.append("const KeyEntry KeyTable[] = {")
    for e in sorted(entries, key=lambda e: scancodes[e["sdl"]]):
        words = ", ".join(f"0x{w:04X}" for w in e["words"])
        numlock = ", ".join(f"0x{w:04X}" for w in e["numlock"])
        bits = ", ".join(e["bits"])
        out.append(
            f"    {{{scancodes[e['sdl']]}, {c_string(e['sdl'])}, {c_string(e['pc'])}, KeyKind::{e['kind']}, "
            f"{{{words}}}, {{{numlock}}}, {e['digit']}, {bits}}},")
    out.append("};")
    out.append("")
    out.append("const size_t KeyTableSize = sizeof KeyTable / sizeof KeyTable[0];")
    out.append("")
    out.append("}  // namespace host")
    return "\n".join(out) + "\n"


def check(generated, path):
    """Exit status 0 when the file at path is what the generator gives; else the first line that differs."""
    with open(path) as file:
        committed = file.read()
    if committed == generated:
        return 0
    ours, theirs = generated.splitlines(), committed.splitlines()
    for number, (want, have) in enumerate(zip(ours, theirs), start=1):
        if want != have:
            break
    else:
        number = min(len(ours), len(theirs)) + 1
        want = ours[number - 1] if number <= len(ours) else "<end of file>"
        have = theirs[number - 1] if number <= len(theirs) else "<end of file>"
    sys.stderr.write(f"{path} is not what the key table gives; regenerate it with tools/make_keytable.py.\n"
                     f"line {number}: generated {want!r}\n"
                     f"line {number}: in file   {have!r}\n")
    return 1


def main():
    arguments = sys.argv[1:]
    check_path = None
    if len(arguments) == 4 and arguments[2] == "--check":
        check_path = arguments[3]
        arguments = arguments[:2]
    if len(arguments) != 2:
        sys.exit(__doc__)
    scancodes = read_scancodes(arguments[1])
    entries = make_entries(read_rows(arguments[0]))
    missing = [e["sdl"] for e in entries if e["sdl"] not in scancodes]
    if missing:
        sys.exit(f"unknown SDL scancodes: {missing}")
    generated = emit(entries, scancodes)
    if check_path:
        sys.exit(check(generated, check_path))
    sys.stdout.write(generated)


if __name__ == "__main__":
    main()
