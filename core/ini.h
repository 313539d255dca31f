// The INI reader: the framework's access to its configuration file, one section at a time.
//
// IniOpenSection copies the lines of one section of IniFileName into a buffer of 22 lines of at most
// 60 characters; reads and writes work on the buffer; IniCloseSection writes the buffer back, rewriting
// the whole file through a new temporary file beside it (platform/rtl/files.h). Only one section
// is open at a time. Files are DOS text files in code page 866: CR LF written, CR or LF read, Ctrl-Z
// the end of the file.
//
// Dialect: a header is exactly "[" + name + "]" (case-sensitive, nothing around it); a section's body
// runs to the next line that begins with "[" or to the end of the file; an entry is a body line that
// begins with key + "=" (case-sensitive, the value unchanged after the "="); the first matching line
// wins; every other line is kept and written back unchanged.
//
// Lines are read whole, whatever their length: a line the buffer cannot hold (over 60 characters in
// the open section) is read cut to 60 and written back as it was, unless the program replaced it.
//
// The rewrite never leaves the program without its configuration: the temporary file is written and
// closed completely, then takes the file's place in one rename. When a step fails, the old file stays
// as it was and the temporary file is removed before the step's run-time error ends the program. A
// configuration file that is a link stays one: the file it names is rewritten. One that is no regular
// file (a folder, a device, a FIFO) is access denied (run-time error 5), and so is a read-only one at
// the rewrite, before anything is written.
//
// Reader errors are fatal: IniError writes "ini: " + message + "." to the console and ends the program
// with exit code 255. A section body of more than 22 lines is one, at IniOpenSection ("buffer
// overflow"), before anything is written; a file larger than IniLargestFile is another ("file too
// large"), at whichever operation meets it, and the file is left as it was. File errors are the
// run-time errors of the file operations.
//
// Owns the section buffer, the file name and the two files of a rewrite. Calls the run-time (files,
// console, Halt, run-time errors).
#pragma once

#include <cstdint>
#include <string>

extern std::string IniFileName;  // set to "tandrel.ini" by the start-up

// Opens the section `name` cut to 30 characters: the cut name is looked for, compared and written as
// the header, so names that agree in their first 30 characters are one section.
void IniOpenSection(const std::string& name);
// True when the key is missing (the value is then left as it was).
bool IniReadString(const std::string& key, std::string& value);
// True when the key is missing (number untouched) or its value is not a number (number := 0).
bool IniReadNumber(const std::string& key, int32_t& number);
void IniWriteString(const std::string& key, const std::string& value);
void IniWriteNumber(const std::string& key, int32_t number);
void IniCloseSection();
// A leading "+" becomes "." (the current directory), the result cut to 60 characters.
void IniExpandPath(std::string& path);
[[noreturn]] void IniError(const std::string& message);

// The reader's messages.
extern const char* const IniSectionNotOpen;   // "раздел не открыт" in code page 866
extern const char* const IniBufferOverflow;   // "переполнение буфера" in code page 866
// "файл слишком велик" in code page 866: the file is larger than IniLargestFile.
extern const char* const IniFileTooLarge;

// The largest configuration file read, in bytes: far above any real configuration, so that a reader
// never holds more than this, whatever stands at the file's name.
constexpr uint32_t IniLargestFile = 1u << 20;

// --- For tests ------------------------------------------------------------------------------------

// No section open, an empty buffer, IniFileName "tandrel.ini", no step hook, no file open.
void ResetIni();

// The file operations of IniOpenSection and IniCloseSection. A hook set here runs before each of
// them, so that a test can make exactly that operation fail (rtl::FailNextFileOperation).
enum class IniFileStep { Open, Create, Read, Write, Close, Replace };
// A procedure run before each file operation of the INI reader (tests only).
using IniFileStepHook = void (*)(IniFileStep step);
// Installs the step hook; nullptr removes it.
void SetIniFileStepHook(IniFileStepHook hook);
