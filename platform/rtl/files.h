// Files as a DOS program uses them: untyped files of fixed-size records, and text files of lines.
//
// A file variable is bound to a name with Assign, opened with Reset (reading), Rewrite (writing, the
// file created or emptied) or Append (text: writing at the end), and closed with Close. Names are
// code page 866 in DOS form: they are converted to UTF-8 for the host and a backslash separates
// folders as a slash does. Every operation goes to the host at once (nothing is held back in memory),
// so what a program wrote is in the file even when a run-time error ends it before Close.
//
// Every file is opened by the rule of platform/rtl/host_io.h: Reset, Append and Rewrite take regular
// files only and never wait (a folder, a device, a FIFO or a socket is access denied, 5), and Append and
// Rewrite refuse a read-only file (5) whoever runs the program. A file that must never be seen half
// written is written through RewriteReplacing and put in place by CommitReplacement; WriteReplacing
// does all of it around the caller's writes.
//
// Errors. A failing operation raises the run-time error with the DOS code while I/O checking is on
// (the default). With checking off the code is kept for IOResult, and every further file operation
// does nothing until IOResult has been read. Codes: 2 file not found, 3 path not found (the folder is
// missing), 4 too many open files, 5 access denied (also: no regular file, a read-only file to write,
// an existing target of Rename), 12 a record size of 0, 100 a read error or an untyped read past the
// end, 101 a write error (a full disk), 102 a file never assigned, 103 a file not open, 104 reading a
// file opened for writing, 105 writing a file opened for reading, 150 a write-protected (read-only)
// file system.
//
// Owns the I/O checking switch and the pending error code. Calls the exit module (run-time errors),
// the code page module (names) and the host's calls of platform/rtl/host_io.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/host_io.h"

namespace rtl {

// Where a file variable stands: no name yet, named but closed, open for reading, open for writing.
enum class FileMode { NotAssigned, Closed, Input, Output };

// What untyped and text files share: the name and the host's handle.
struct FileBase {
    std::string name;  // code page 866, as given to Assign
    // Set by Assign, Reset, Rewrite, Append and Close.
    FileMode mode = FileMode::NotAssigned;
    int handle = -1;   // the host's file descriptor while open
    HostReplacement replacement;  // while written by RewriteReplacing: the temporary file and its target
};

// An untyped file of records of `recordSize` bytes.
struct File : FileBase {
    // The record size Reset or Rewrite gave, in bytes.
    uint32_t recordSize = 128;
};

// A text file: lines ended by CR LF (LF alone is accepted when reading).
struct TextFile : FileBase {
    std::string readBuffer;  // bytes read from the host and not yet taken by ReadLn
    // The next byte of readBuffer that ReadLn takes.
    size_t readPosition = 0;
};

// True while the file is open, for reading or for writing.
bool IsOpen(const FileBase& f);

// --- Untyped files --------------------------------------------------------------------------------

// Gives the file variable its name; the file is not opened.
void Assign(File& f, const std::string& name);
void Reset(File& f, uint32_t recordSize = 128);    // open an existing file for reading
void Rewrite(File& f, uint32_t recordSize = 128);  // create or empty a file for writing

// Reads (writes) `count` records. Without `done`, fewer than `count` records is an error (100 on
// reading, 101 on writing); with it, `done` gets the number of whole records moved and the end of
// the file is no error.
void BlockRead(File& f, void* buffer, uint32_t count, uint32_t* done = nullptr);
void BlockWrite(File& f, const void* buffer, uint32_t count, uint32_t* done = nullptr);

// Moves to record `record` (from 0).
void Seek(File& f, uint32_t record);
uint32_t FilePos(File& f);   // in records
uint32_t FileSize(File& f);  // in whole records
// True at the end of the file.
bool Eof(File& f);
void Truncate(File& f);      // cuts the file at the current position
// Closes the file; the variable keeps its name.
void Close(File& f);

// --- Text files -----------------------------------------------------------------------------------

// Gives the text file variable its name; the file is not opened.
void Assign(TextFile& t, const std::string& name);
void Reset(TextFile& t);    // open an existing file for reading
void Rewrite(TextFile& t);  // create or empty a file for writing
void Append(TextFile& t);   // open an existing file for writing at its end

// Reads one line without its line end. Like a short string it holds at most 255 characters: the
// rest of a longer line is skipped. At the end of the file it gives "".
void ReadLn(TextFile& t, std::string& line);
// Writes the text as it stands, without a line end.
void Write(TextFile& t, const std::string& text);
void WriteLn(TextFile& t, const std::string& text = "");  // the text and CR LF
// True when no byte is left to read.
bool Eof(TextFile& t);
// Writes what is buffered and closes the file; the variable keeps its name.
void Close(TextFile& t);

// --- Either kind, by name (the file is closed) ----------------------------------------------------

// Deletes the named file.
void Erase(FileBase& f);
void Rename(FileBase& f, const std::string& newName);  // the file variable takes the new name

// --- Replacing a file whole -----------------------------------------------------------------------

// Opens for writing a new temporary file that is to replace the file `f` is assigned to: what is
// written goes there, and the assigned file stays as it was until CommitReplacement. A link at the
// name is followed: the file it names is the one replaced, in its own folder. Refused with 5 (access
// denied) before anything is made when the assigned name is a folder, a device, a FIFO, a socket or a
// read-only file.
void RewriteReplacing(File& f, uint32_t recordSize = 128);
void RewriteReplacing(TextFile& t);
// Closes the temporary file (if Close has not) and renames it over the assigned file in one step: a
// reader sees the old file or the new one, never a part. A failure removes the temporary file.
void CommitReplacement(FileBase& f);
// Closes and removes the temporary file of a replacement that failed, whatever became of it. Raises
// nothing and leaves a pending error as it is.
void DiscardReplacement(FileBase& f);

// Writes the file `name` whole: `write` makes its writes to `f`, which is open on a new temporary
// file (RewriteReplacing with `recordSize`), and the file replaces `name` only when all of them and
// the close went through. I/O checking is off meanwhile, so a failing operation skips the ones after
// it. Gives 0, or the DOS code of the first failure, after which `name` is as it was and no temporary
// file is left; the caller raises it (RunError) once it has let go of what it holds.
int WriteReplacing(File& f, const std::string& name, uint32_t recordSize, const std::function<void()>& write);

// --- Error checking -------------------------------------------------------------------------------

// With checking on (the start), a failing file operation is its run-time error; off, it sets IOResult
// and the program goes on. IOChecks tells which is in force.
void SetIOChecks(bool on);
bool IOChecks();

// The code of the last failing operation while checking was off, 0 if none; reading it clears it.
int IOResult();

// Runs `operation`, file operations of the caller's, with checking off and gives the code of its first
// failure (the ones after it do nothing), 0 for none; checking is then as it was. An error pending
// from before is dropped first, so that it is not taken for the operation's.
int Unchecked(const std::function<void()>& operation);

// --- For tests ------------------------------------------------------------------------------------
// FailFileOperation and the others of platform/rtl/host_io.h make the host's calls fail.

// Checking on, no pending error, no injected failure, random temporary names.
void ResetFileState();

}  // namespace rtl
