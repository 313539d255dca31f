// Untyped and text files on the host's calls. See files.h.
//
// Owns the I/O checking switch and the pending error code. Calls the exit module (run-time errors on
// behalf of the caller), the code page module (names) and the host's calls of host_io.h, which also
// decide which files may be opened.
//
// Every public operation is a thin wrapper: the work is done by a function that returns a DOS error
// code (0 for success), and Run turns that code into a run-time error or a pending IOResult in one
// place. The wrappers take their own return address, so that an error names the caller's address.
#include "platform/rtl/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exit.h"

namespace rtl {

namespace {

bool ioChecks = true;
int pendingError = 0;  // kept for IOResult while checking is off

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
        case ENODEV:  // a device, a FIFO or a socket, which only regular files may stand for
        case ENXIO:   // a FIFO without a reader, a device without its hardware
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
    f.handle = f.replacement.fd = -1;
    f.mode = FileMode::Closed;
    return result == 0 ? 0 : DosCode(errno, direction);
}

int CloseFile(FileBase& f) {
    if (const int code = RequireOpen(f)) return code;
    return CloseHandle(f);
}

// Lets go of the handle of a variable that is opened again, bound to another name or whose
// replacement is discarded, without a report (and past an injected failure, which is meant for the
// operation itself), and of a replacement it was writing, temporary file and all.
void DropHandle(FileBase& f) {
    if (IsOpen(f)) {
        ::close(f.handle);
        f.handle = f.replacement.fd = -1;
        f.mode = FileMode::Closed;
    }
    DiscardHostReplacement(f.replacement);
}

void BindName(FileBase& f, const std::string& name) {
    DropHandle(f);
    f.name = name;
    f.mode = FileMode::Closed;
}

int OpenToRead(const std::string& path, int& fd) { return HostOpenToRead(path, fd); }

// Opens the file named by `f` (closing it first if it is open, as DOS run-times do); `open` is one of
// the host's opens, int(path, fd).
template <typename HostOpener>
int OpenFile(FileBase& f, HostOpener open, FileMode mode) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    DropHandle(f);
    const Direction direction = mode == FileMode::Input ? Direction::Reading : Direction::Writing;
    const std::string path = HostPath(f.name);
    int handle = -1;
    if (const int failure = open(path, handle)) return DosCode(failure, direction, path);
    f.handle = handle;
    f.mode = mode;
    return 0;
}

// Opens a new temporary file to replace the file named by `f`.
int OpenReplacement(FileBase& f) {
    const auto begin = [&f](const std::string& path, int& fd) {
        const int failure = BeginHostReplacement(path, f.replacement);
        fd = f.replacement.fd;
        return failure;
    };
    return OpenFile(f, begin, FileMode::Output);
}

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
    const int failure = HostWriteAll(handle, buffer, bytes, written);
    return failure == 0 ? 0 : DosCode(failure, Direction::Writing);
}

// ---- Untyped files --------------------------------------------------------------------------------

// `open` is OpenFile or OpenReplacement with what they take.
template <typename Open>
int OpenUntyped(File& f, uint32_t recordSize, Open open) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    if (recordSize == 0) return error::InvalidFileAccessCode;  // positions would divide by it
    const int code = open();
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

template <typename Open>
int OpenText(TextFile& t, Open open) {
    t.readBuffer.clear();
    t.readPosition = 0;
    return open();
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

// ---- Replacing a file whole ----------------------------------------------------------------------

int CommitFile(FileBase& f) {
    if (f.replacement.temporary.empty()) return error::FileNotOpen;  // no replacement was begun
    if (IsOpen(f)) {
        f.replacement.fd = f.handle;  // the commit closes it
        f.handle = -1;
        f.mode = FileMode::Closed;
    }
    const std::string target = f.replacement.target;
    const int failure = CommitHostReplacement(f.replacement);
    return failure == 0 ? 0 : DosCode(failure, Direction::Writing, target);
}

// ---- By name --------------------------------------------------------------------------------------

int EraseFile(FileBase& f) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    const std::string path = HostPath(f.name);
    return HostUnlink(path) == 0 ? 0 : DosCode(errno, Direction::Writing, path);
}

bool HostExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int RenameFile(FileBase& f, const std::string& newName) {
    if (f.mode == FileMode::NotAssigned) return error::FileNotAssigned;
    const std::string from = HostPath(f.name);
    const std::string to = HostPath(newName);
    if (HostRenameNoReplace(from, to) != 0) {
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
    Run(__builtin_return_address(0), [&] { return OpenUntyped(f, recordSize, [&] { return OpenFile(f, OpenToRead, FileMode::Input); }); });
}

TANDREL_FILE_OPERATION void Rewrite(File& f, uint32_t recordSize) {
    Run(__builtin_return_address(0), [&] { return OpenUntyped(f, recordSize, [&] { return OpenFile(f, HostOpenToRewrite, FileMode::Output); }); });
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
    Run(__builtin_return_address(0), [&] { return OpenText(t, [&] { return OpenFile(t, OpenToRead, FileMode::Input); }); });
}

TANDREL_FILE_OPERATION void Rewrite(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return OpenText(t, [&] { return OpenFile(t, HostOpenToRewrite, FileMode::Output); }); });
}

TANDREL_FILE_OPERATION void Append(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return OpenText(t, [&] { return OpenFile(t, HostOpenToAppend, FileMode::Output); }); });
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
    Run(__builtin_return_address(0), [&] { return RenameFile(f, newName); });
}

TANDREL_FILE_OPERATION void RewriteReplacing(File& f, uint32_t recordSize) {
    Run(__builtin_return_address(0), [&] { return OpenUntyped(f, recordSize, [&] { return OpenReplacement(f); }); });
}

TANDREL_FILE_OPERATION void RewriteReplacing(TextFile& t) {
    Run(__builtin_return_address(0), [&] { return OpenText(t, [&] { return OpenReplacement(t); }); });
}

TANDREL_FILE_OPERATION void CommitReplacement(FileBase& f) {
    Run(__builtin_return_address(0), [&] { return CommitFile(f); });
}

void DiscardReplacement(FileBase& f) { DropHandle(f); }

int WriteReplacing(File& f, const std::string& name, uint32_t recordSize, const std::function<void()>& write) {
    const int code = Unchecked([&] {
        Assign(f, name);
        RewriteReplacing(f, recordSize);
        write();
        CommitReplacement(f);
    });
    if (code != 0) DiscardReplacement(f);
    return code;
}

#undef TANDREL_FILE_OPERATION

bool IsOpen(const FileBase& f) { return f.mode == FileMode::Input || f.mode == FileMode::Output; }

void SetIOChecks(bool on) { ioChecks = on; }

bool IOChecks() { return ioChecks; }

int IOResult() {
    const int code = pendingError;
    pendingError = 0;
    return code;
}

int Unchecked(const std::function<void()>& operation) {
    const bool checks = ioChecks;
    ioChecks = false;
    pendingError = 0;
    operation();
    const int code = IOResult();
    ioChecks = checks;
    return code;
}

void ResetFileState() {
    ioChecks = true;
    pendingError = 0;
    FailFileOperation(0, 0);
    PredictableTemporaryNames(0);
}

}  // namespace rtl
