// Untyped and text files on the host's POSIX file calls. See files.h.
//
// Owns the I/O checking switch, the pending error code and a test's injected failure. Calls the exit
// module (run-time errors on behalf of the caller), the code page module (names) and the C library.
//
// Every public operation is a thin wrapper: the work is done by a function that returns a DOS error
// code (0 for success), and Run turns that code into a run-time error or a pending IOResult in one
// place. The wrappers take their own return address, so that an error names the caller's address.
#include "platform/rtl/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exit.h"

namespace rtl {

namespace {

bool ioChecks = true;
int pendingError = 0;   // kept for IOResult while checking is off
int injectedErrno = 0;  // the errno the injected failure gives, 0 for none
uint32_t callsBeforeFailure = 0;  // host calls that still succeed before the injected failure

// ---- Host calls -----------------------------------------------------------------------------------
// Every call to the host goes through these, so that a test can make the next one fail.

bool TakeInjectedFailure() {
    if (injectedErrno == 0) return false;
    if (callsBeforeFailure > 0) {
        --callsBeforeFailure;
        return false;
    }
    errno = injectedErrno;
    injectedErrno = 0;
    return true;
}

int HostOpen(const std::string& path, int flags) {
    if (TakeInjectedFailure()) return -1;
    return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}

ssize_t HostRead(int handle, void* buffer, size_t bytes) {
    if (TakeInjectedFailure()) return -1;
    return ::read(handle, buffer, bytes);
}

ssize_t HostWrite(int handle, const void* buffer, size_t bytes) {
    if (TakeInjectedFailure()) return -1;
    return ::write(handle, buffer, bytes);
}

off_t HostSeek(int handle, off_t offset, int whence) {
    if (TakeInjectedFailure()) return -1;
    return ::lseek(handle, offset, whence);
}

off_t HostSize(int handle) {
    if (TakeInjectedFailure()) return -1;
    struct stat info {};
    return ::fstat(handle, &info) == 0 ? info.st_size : -1;
}

int HostTruncate(int handle, off_t length) {
    if (TakeInjectedFailure()) return -1;
    return ::ftruncate(handle, length);
}

// An injected failure still closes the handle: the file variable is closed either way.
int HostClose(int handle) {
    const bool fail = TakeInjectedFailure();
    const int failure = errno;
    const int result = ::close(handle);
    if (fail) errno = failure;
    return fail ? -1 : result;
}

int HostUnlink(const std::string& path) {
    if (TakeInjectedFailure()) return -1;
    return ::unlink(path.c_str());
}

// DOS does not rename onto an existing file; the host's rename would replace it silently.
int HostRename(const std::string& from, const std::string& to) {
    if (TakeInjectedFailure()) return -1;
#ifdef RENAME_NOREPLACE
    const int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL) return result;
#endif
    // A file system without RENAME_NOREPLACE: look first.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Replaces `to` in one step, as the host's rename does: a reader sees the old file or the new one.
int HostReplace(const std::string& from, const std::string& to) {
    if (TakeInjectedFailure()) return -1;
    return ::rename(from.c_str(), to.c_str());
}

bool HostExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool HostIsDirectory(int handle) {
    struct stat info {};
    return ::fstat(handle, &info) == 0 && S_ISDIR(info.st_mode);
}

// ---- Names and error codes ------------------------------------------------------------------------

// A DOS name (code page 866, backslashes between folders) as a host path.
std::string HostPath(const std::string& name) {
    std::string path = Cp866ToUtf8(name);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

enum class Direction { Reading, Writing };

// The host reports a missing folder as a missing file; DOS tells them apart.
int MissingPathCode(const std::string& hostPath) {
    const std::filesystem::path folder = std::filesystem::path(hostPath).parent_path();
    std::error_code failed;
    if (folder.empty() || std::filesystem::is_directory(folder, failed)) return error::FileNotFound;
    return error::PathNotFound;
}

// The DOS code for the host's errno. `hostPath` is the name the failing call was given, if any.
int DosCode(int hostError, Direction direction, const std::string& hostPath = "") {
    switch (hostError) {
        case ENOENT:
        case ELOOP: return MissingPathCode(hostPath);  // a loop of links names nothing that exists
        case ENOTDIR:
        case ENAMETOOLONG: return error::PathNotFound;  // no DOS path can be that long
        case EMFILE:
        case ENFILE: return error::TooManyOpenFiles;
        case EBADF: return error::InvalidFileHandle;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBUSY:
        case ETXTBSY:
        case EEXIST: return error::FileAccessDenied;
        case EROFS: return error::DiskIsWriteProtected;
        default:  // ENOSPC, EIO and whatever else a transfer can meet
            return direction == Direction::Reading ? error::DiskReadError : error::DiskWriteError;
    }
}

// ---- Running an operation -------------------------------------------------------------------------

// Runs one operation for the caller at `caller`: nothing while an unread error is pending; a failure
// raises the run-time error or, with checking off, is kept for IOResult.
template <typename Operation>
void Run(const void* caller, Operation operation) {
    if (pendingError != 0) return;
    const int code = operation();
    if (code == 0) return;
    if (ioChecks) RunErrorAt(code, ErrorAddressOf(caller));
    pendingError = code;
}

bool IsOpen(const FileBase& f) { return f.mode == FileMode::Input || f.mode == FileMode::Output; }

// 0 when `f` is open in a mode that allows `wanted`.
int RequireOpen(const FileBase& f, FileMode wanted) {
    if (!IsOpen(f)) return error::FileNotOpen;
    if (wanted == FileMode::Input && f.mode == FileMode::Output) return error::FileNotOpenForInput;
    if (wanted == FileMode::Output && f.mode == FileMode::Input) return error::FileNotOpenForOutput;
    return 0;
}

int RequireOpen(const FileBase& f) { return IsOpen(f) ? 0 : error::FileNotOpen; }

// Closes the host's handle; the variable is closed even when the host reports a failure.
int CloseHandle(FileBase& f) {
    const Direction direction = f.mode == FileMode::Output ? Direction::Writing : Direction::Reading;
    const int result = HostClose(f.handle);
    f.handle = -1;
    f.mode = FileMode::Closed;
    return result == 0 ? 0 : DosCode(errno, direction);
}

int CloseFile(FileBase& f) {
    if (const int code = RequireOpen(f)) return code;
    return CloseHandle(f);
}

// Lets go of the handle of a variable that is opened again or bound to another name, without a
// report (and past an injected failure, which is meant for the operation itself).
void DropHandle(FileBase& f) {
    if (!IsOpen(f)) return;
    ::close(f.handle);
    f.handle = -1;
    f.mode = FileMode::Closed;
}

void BindName(FileBase& f, const std::string& name) {
    DropHandle(f);
    f.name = name;
    f.mode = FileMode::Closed;
}

// Opens the file named by `f` (closing it first if it is open, as DOS run-times do).
int OpenFile(FileBase& f, int flags, FileMode mode) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    DropHandle(f);
    const Direction direction = mode == FileMode::Input ? Direction::Reading : Direction::Writing;
    const std::string path = HostPath(f.name);
    const int handle = HostOpen(path, flags);
    if (handle < 0) return DosCode(errno, direction, path);
    if (HostIsDirectory(handle)) {  // the host opens a folder for reading; DOS refuses it
        ::close(handle);
        return error::FileAccessDenied;
    }
    f.handle = handle;
    f.mode = mode;
    return 0;
}

constexpr int ReadFlags = O_RDONLY;
constexpr int CreateFlags = O_WRONLY | O_CREAT | O_TRUNC;
constexpr int AppendFlags = O_WRONLY | O_APPEND;

// Reads up to `bytes`, stopping early only at the end of the file. Returns 0 or the DOS code.
int ReadFully(int handle, void* buffer, uint64_t bytes, uint64_t& got) {
    got = 0;
    auto* at = static_cast<char*>(buffer);
    while (got < bytes) {
        const ssize_t n = HostRead(handle, at + got, bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosCode(errno, Direction::Reading);
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    return 0;
}

// Writes all of `bytes`; `written` tells how far it got before a failure.
int WriteFully(int handle, const void* buffer, uint64_t bytes, uint64_t& written) {
    written = 0;
    const auto* at = static_cast<const char*>(buffer);
    while (written < bytes) {
        const ssize_t n = HostWrite(handle, at + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return DosCode(n < 0 ? errno : ENOSPC, Direction::Writing);
        written += static_cast<uint64_t>(n);
    }
    return 0;
}

// ---- Untyped files --------------------------------------------------------------------------------

int OpenUntyped(File& f, uint32_t recordSize, int flags, FileMode mode) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    if (recordSize == 0) return error::InvalidFileAccessCode;  // positions would divide by it
    const int code = OpenFile(f, flags, mode);
    if (code == 0) f.recordSize = recordSize;
    return code;
}

int ReadRecords(File& f, void* buffer, uint32_t count, uint32_t* done) {
    if (const int code = RequireOpen(f, FileMode::Input)) return code;
    const uint64_t wanted = uint64_t{count} * f.recordSize;
    uint64_t got = 0;
    const int code = ReadFully(f.handle, buffer, wanted, got);
    if (done != nullptr) *done = static_cast<uint32_t>(got / f.recordSize);
    if (code != 0) return code;
    return done == nullptr && got < wanted ? error::DiskReadError : 0;
}

int WriteRecords(File& f, const void* buffer, uint32_t count, uint32_t* done) {
    if (const int code = RequireOpen(f, FileMode::Output)) return code;
    uint64_t written = 0;
    const int code = WriteFully(f.handle, buffer, uint64_t{count} * f.recordSize, written);
    if (done != nullptr) *done = static_cast<uint32_t>(written / f.recordSize);
    return code;
}

// The position and the size in bytes.
int BytePosition(const File& f, off_t& position) {
    position = HostSeek(f.handle, 0, SEEK_CUR);
    return position < 0 ? DosCode(errno, Direction::Reading) : 0;
}

int ByteSize(const File& f, off_t& size) {
    size = HostSize(f.handle);
    return size < 0 ? DosCode(errno, Direction::Reading) : 0;
}

int SeekRecord(File& f, uint32_t record) {
    if (const int code = RequireOpen(f)) return code;
    const off_t offset = static_cast<off_t>(uint64_t{record} * f.recordSize);
    return HostSeek(f.handle, offset, SEEK_SET) < 0 ? DosCode(errno, Direction::Reading) : 0;
}

int RecordPosition(File& f, uint32_t& record) {
    if (const int code = RequireOpen(f)) return code;
    off_t position = 0;
    if (const int code = BytePosition(f, position)) return code;
    record = static_cast<uint32_t>(static_cast<uint64_t>(position) / f.recordSize);
    return 0;
}

int RecordCount(File& f, uint32_t& records) {
    if (const int code = RequireOpen(f)) return code;
    off_t size = 0;
    if (const int code = ByteSize(f, size)) return code;
    records = static_cast<uint32_t>(static_cast<uint64_t>(size) / f.recordSize);
    return 0;
}

int AtEnd(File& f, bool& atEnd) {
    if (const int code = RequireOpen(f)) return code;
    off_t position = 0, size = 0;
    if (const int code = BytePosition(f, position)) return code;
    if (const int code = ByteSize(f, size)) return code;
    atEnd = position >= size;
    return 0;
}

int TruncateHere(File& f) {
    if (const int code = RequireOpen(f, FileMode::Output)) return code;
    off_t position = 0;
    if (const int code = BytePosition(f, position)) return code;
    return HostTruncate(f.handle, position) == 0 ? 0 : DosCode(errno, Direction::Writing);
}

// ---- Text files -----------------------------------------------------------------------------------

constexpr size_t ShortStringLength = 255;
constexpr size_t TextChunk = 4096;

int OpenText(TextFile& t, int flags, FileMode mode) {
    t.readBuffer.clear();
    t.readPosition = 0;
    return OpenFile(t, flags, mode);
}

// Makes sure a byte waits in the read buffer unless the file has ended (`atEnd`).
int FillReadBuffer(TextFile& t, bool& atEnd) {
    atEnd = false;
    if (t.readPosition < t.readBuffer.size()) return 0;
    t.readBuffer.resize(TextChunk);
    t.readPosition = 0;
    ssize_t n = 0;
    do {
        n = HostRead(t.handle, t.readBuffer.data(), TextChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        t.readBuffer.clear();
        return DosCode(errno, Direction::Reading);
    }
    t.readBuffer.resize(static_cast<size_t>(n));
    atEnd = n == 0;
    return 0;
}

int ReadLine(TextFile& t, std::string& line) {
    line.clear();
    if (const int code = RequireOpen(t, FileMode::Input)) return code;
    // The line keeps one character more than a short string holds, so that dropping the CR of a CR LF
    // still leaves 255 of a longer line.
    char last = 0;
    for (;;) {
        bool atEnd = false;
        if (const int code = FillReadBuffer(t, atEnd)) return code;
        if (atEnd) break;
        const char c = t.readBuffer[t.readPosition++];
        if (c == '\n') {
            if (last == '\r') line.pop_back();
            break;
        }
        if (line.size() <= ShortStringLength) line += c;
        last = c;
    }
    if (line.size() > ShortStringLength) line.resize(ShortStringLength);
    return 0;
}

int WriteText(TextFile& t, const std::string& text) {
    if (const int code = RequireOpen(t, FileMode::Output)) return code;
    uint64_t written = 0;
    return WriteFully(t.handle, text.data(), text.size(), written);
}

int TextAtEnd(TextFile& t, bool& atEnd) {
    if (const int code = RequireOpen(t, FileMode::Input)) return code;
    return FillReadBuffer(t, atEnd);
}

int CloseText(TextFile& t) {
    t.readBuffer.clear();
    t.readPosition = 0;
    return CloseFile(t);
}

// ---- By name --------------------------------------------------------------------------------------

int EraseFile(FileBase& f) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    const std::string path = HostPath(f.name);
    return HostUnlink(path) == 0 ? 0 : DosCode(errno, Direction::Writing, path);
}

int RenameFile(FileBase& f, const std::string& newName, int (*hostRename)(const std::string&, const std::string&)) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    const std::string from = HostPath(f.name);
    const std::string to = HostPath(newName);
    if (hostRename(from, to) != 0) {
        const int failure = errno;
        // A missing file or folder may be on either side.
        return DosCode(failure, Direction::Writing, failure == ENOENT && HostExists(from) ? to : from);
    }
    f.name = newName;
    return 0;
}

}  // namespace

// ---- The interface --------------------------------------------------------------------------------
// noinline: each takes its own return address, which must be its caller's.

#define TANDREL_FILE_OPERATION __attribute__((noinline))

void Assign(File& f, const std::string& name) { BindName(f, name); }

TANDREL_FILE_OPERATION void Reset(File& f, uint32_t recordSize) {
    Run(__builtin_return_address(0), [&] { return OpenUntyped(f, recordSize, ReadFlags, FileMode::Input); });
}

TANDREL_FILE_OPERATION void Rewrite(File& f, uint32_t recordSize) {
    Run(__builtin_return_address(0), [&] { return OpenUntyped(f, recordSize, CreateFlags, FileMode::Output); });
}

TANDREL_FILE_OPERATION void BlockRead(File& f, void* buffer, uint32_t count, uint32_t* done) {
    if (done != nullptr) *done = 0;
    Run(__builtin_return_address(0), [&] { return ReadRecords(f, buffer, count, done); });
}

TANDREL_FILE_OPERATION void BlockWrite(File& f, const void* buffer, uint32_t count, uint32_t* done) {
    if (done != nullptr) *done = 0;
    Run(__builtin_return_address(0), [&] { return WriteRecords(f, buffer, count, done); });
}

TANDREL_FILE_OPERATION void Seek(File& f, uint32_t record) {
    Run(__builtin_return_address(0), [&] { return SeekRecord(f, record); });
}

TANDREL_FILE_OPERATION uint32_t FilePos(File& f) {
    uint32_t record = 0;
    Run(__builtin_return_address(0), [&] { return RecordPosition(f, record); });
    return record;
}

TANDREL_FILE_OPERATION uint32_t FileSize(File& f) {
    uint32_t records = 0;
    Run(__builtin_return_address(0), [&] { return RecordCount(f, records); });
    return records;
}

// A failed or skipped query reads as the end, so that a reading loop stops.
TANDREL_FILE_OPERATION bool Eof(File& f) {
    bool atEnd = true;
    Run(__builtin_return_address(0), [&] { return AtEnd(f, atEnd); });
    return atEnd;
}

TANDREL_FILE_OPERATION void Truncate(File& f) {
    Run(__builtin_return_address(0), [&] { return TruncateHere(f); });
}

TANDREL_FILE_OPERATION void Close(File& f) {
    Run(__builtin_return_address(0), [&] { return CloseFile(f); });
}

void Assign(TextFile& t, const std::string& name) {
    BindName(t, name);
    t.readBuffer.clear();
    t.readPosition = 0;
}

TANDREL_FILE_OPERATION void Reset(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return OpenText(t, ReadFlags, FileMode::Input); });
}

TANDREL_FILE_OPERATION void Rewrite(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return OpenText(t, CreateFlags, FileMode::Output); });
}

TANDREL_FILE_OPERATION void Append(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return OpenText(t, AppendFlags, FileMode::Output); });
}

TANDREL_FILE_OPERATION void ReadLn(TextFile& t, std::string& line) {
    line.clear();
    Run(__builtin_return_address(0), [&] { return ReadLine(t, line); });
}

TANDREL_FILE_OPERATION void Write(TextFile& t, const std::string& text) {
    Run(__builtin_return_address(0), [&] { return WriteText(t, text); });
}

TANDREL_FILE_OPERATION void WriteLn(TextFile& t, const std::string& text) {
    Run(__builtin_return_address(0), [&] { return WriteText(t, text + "\r\n"); });
}

TANDREL_FILE_OPERATION bool Eof(TextFile& t) {
    bool atEnd = true;
    Run(__builtin_return_address(0), [&] { return TextAtEnd(t, atEnd); });
    return atEnd;
}

TANDREL_FILE_OPERATION void Close(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return CloseText(t); });
}

TANDREL_FILE_OPERATION void Erase(FileBase& f) {
    Run(__builtin_return_address(0), [&] { return EraseFile(f); });
}

TANDREL_FILE_OPERATION void Rename(FileBase& f, const std::string& newName) {
    Run(__builtin_return_address(0), [&] { return RenameFile(f, newName, HostRename); });
}

TANDREL_FILE_OPERATION void ReplaceFile(FileBase& f, const std::string& target) {
    Run(__builtin_return_address(0), [&] { return RenameFile(f, target, HostReplace); });
}

#undef TANDREL_FILE_OPERATION

void SetIOChecks(bool on) { ioChecks = on; }

bool IOChecks() { return ioChecks; }

int IOResult() {
    const int code = pendingError;
    pendingError = 0;
    return code;
}

void FailNextFileOperation(int errnoValue) { FailFileOperation(1, errnoValue); }

void FailFileOperation(uint32_t n, int errnoValue) {
    injectedErrno = n == 0 ? 0 : errnoValue;
    callsBeforeFailure = n == 0 ? 0 : n - 1;
}

bool FileFailurePending() { return injectedErrno != 0; }

void ResetFileState() {
    ioChecks = true;
    pendingError = 0;
    injectedErrno = 0;
    callsBeforeFailure = 0;
}

}  // namespace rtl
