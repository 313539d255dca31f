// How the run-time opens, writes and replaces files on the host: the one rule for every file the
// programs and tools read or write, whether through the DOS files of platform/rtl/files.h or through
// the host's own files of platform/host/host_files.h.
//
// The rule. A file is read or appended to only when it is a regular file, and it is opened without
// blocking, so that a FIFO or a device at its name is refused at once instead of holding the program
// (a caller may take a pipe as well, for input driven live by another program). A file that is
// written whole goes to a new temporary file in its folder, which then takes the target's name in
// one rename: the temporary file is created new (O_CREAT | O_EXCL | O_NOFOLLOW) under a name nobody
// can guess, so a link or a file planted in its way is never opened and a stale one from a killed
// run is never met. A target that is a symbolic link keeps being one: the file it names is the one
// replaced, beside itself. A target that is a folder, a device, a FIFO or a socket is refused before
// anything is written, and so is a target without write permission for its owner (the DOS read-only
// attribute), whoever runs the program; a replaced file keeps its permission bits.
//
// Results are 0 or the host's errno value; a refusal gives EISDIR (a folder), ENODEV (a device, a FIFO
// or a socket) or EACCES (a read-only file).
//
// Owns a test's injected failure of the host's calls and the source of the temporary names. Calls
// POSIX files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace rtl {

// --- Opening ----------------------------------------------------------------------------------------

// What a reader takes besides a regular file.
enum class ReadFrom { RegularFile, FileOrPipe };

// Opens `path` for reading. A pipe (when taken) is opened as pipes are, waiting for its writer.
int HostOpenToRead(const std::string& path, int& fd, ReadFrom what = ReadFrom::RegularFile);
// Opens `path` for writing at its end; it must exist.
int HostOpenToAppend(const std::string& path, int& fd);
// Opens `path` for writing from its start, emptied, created when missing (the DOS Rewrite: in place,
// through a link).
int HostOpenToRewrite(const std::string& path, int& fd);
// Creates `path`, which must not exist (a link there counts as existing), with `mode` less the umask.
int HostCreateNew(const std::string& path, mode_t mode, int& fd);

// --- Replacing a file whole -------------------------------------------------------------------------

// A file being written in place of another: write to `fd`, then commit or discard.
struct HostReplacement {
    std::string target;     // the file that will be replaced: the path given, its links followed
    std::string temporary;  // the new temporary file in the target's folder
    int fd = -1;            // open for writing on the temporary file
};

// Checks the target `path` and creates the temporary file beside the file it names.
int BeginHostReplacement(const std::string& path, HostReplacement& replacement);
// Closes the temporary file and renames it over the target. On failure the temporary file is gone.
int CommitHostReplacement(HostReplacement& replacement);
// Closes and removes the temporary file, reporting nothing: for a write that failed.
void DiscardHostReplacement(HostReplacement& replacement);

// The whole of `size` bytes at `path` in one replacement.
int HostReplaceWhole(const std::string& path, const void* data, size_t size);

// --- The host's calls -------------------------------------------------------------------------------
// Each can be made to fail by a test (FailFileOperation). -1 with errno on failure, as POSIX.

// read(2).
ssize_t HostRead(int fd, void* buffer, size_t bytes);
// write(2).
ssize_t HostWrite(int fd, const void* buffer, size_t bytes);
// lseek(2).
off_t HostSeek(int fd, off_t offset, int whence);
// The size of the open file in bytes (fstat(2)).
off_t HostSize(int fd);
// ftruncate(2).
int HostTruncate(int fd, off_t length);
// close(2); lets the descriptor go even when it reports a failure.
int HostClose(int fd);
// unlink(2).
int HostUnlink(const std::string& path);
// rename(2): replaces `to` in one step.
int HostRename(const std::string& from, const std::string& to);
// Renames only when nothing has the name `to` (EEXIST otherwise), as DOS does.
int HostRenameNoReplace(const std::string& from, const std::string& to);

// Writes all of `bytes`: 0, or the errno of the failure (ENOSPC for a write that took nothing).
// `written` tells how far it got.
int HostWriteAll(int fd, const void* buffer, uint64_t bytes, uint64_t& written);

// --- For tests --------------------------------------------------------------------------------------

// Makes the n-th call to the host from now (1: the next one) fail with `errnoValue`, as a full disk
// (ENOSPC) or a failing drive (EIO) would, so that a test can fail every step of an operation in turn
// without knowing the steps. The calls: opening, reading, writing, seeking, the size, truncating,
// closing, deleting, renaming and setting a mode. 0 cancels.
void FailFileOperation(uint32_t n, int errnoValue);
// FailFileOperation(1, errnoValue).
void FailNextFileOperation(int errnoValue);
// Whether an injected failure is still waiting for its call: the operation under test made fewer
// calls than the n given.
bool FileFailurePending();

// From now on the temporary names count up from `first` instead of being drawn at random, so that a
// test can plant something at the name a replacement will try; 0 returns to random names.
void PredictableTemporaryNames(uint64_t first);
// The temporary name the replacement of the regular file `target` tries with the number `number`.
std::string TemporaryNameFor(const std::string& target, uint64_t number);

}  // namespace rtl
