// The host's file calls and the one rule for opening and replacing files. See host_io.h.
//
// The checks of what a path names (stat, lstat, fstat, readlink) are not counted as host calls for
// an injected failure: they change nothing, and a test that fails each step in turn fails the steps
// that do.
#include "platform/rtl/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

namespace rtl {

namespace {

int injectedErrno = 0;            // the errno the injected failure gives, 0 for none
uint32_t callsBeforeFailure = 0;  // host calls that still succeed before the injected failure
uint64_t nextPredictableName = 0;  // 0: temporary names drawn at random

constexpr mode_t NewFileMode = 0666;  // less the umask, as any program's new file
constexpr mode_t PermissionBits = 0777;
constexpr int LinksFollowed = 40;     // as the host's own limit, past which a path is a loop
constexpr int NameAttempts = 100;     // temporary names found taken before giving up
constexpr size_t LongestBaseKept = 200;  // of the target's name in a temporary name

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

int HostOpen(const std::string& path, int flags, mode_t mode = NewFileMode) {
    if (TakeInjectedFailure()) return -1;
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int HostChangeMode(int fd, mode_t mode) {
    if (TakeInjectedFailure()) return -1;
    return ::fchmod(fd, mode);
}

// ---- What a path names ----------------------------------------------------------------------------

enum class Use { Reading, ReadingOrPipe, Writing };

// 0 when a file of `status` may be used so; the refusal's errno otherwise.
int Refusal(const struct stat& status, Use use) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (use == Use::ReadingOrPipe && S_ISFIFO(status.st_mode)) return 0;
    if (!S_ISREG(status.st_mode)) return ENODEV;
    // The owner's write bit is the DOS read-only attribute: it holds for root as for anyone.
    if (use == Use::Writing && (status.st_mode & S_IWUSR) == 0) return EACCES;
    return 0;
}

// The refusal for what `path` names now (its links followed); 0 as well when it names nothing, or
// cannot be looked at: opening it then gives the real answer.
int RefusalAt(const std::string& path, Use use) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return Refusal(status, use);
}

// The refusal for the file open at `fd`, which is closed when it is refused.
int RefuseOpened(int fd, Use use) {
    struct stat status {};
    const int refusal = ::fstat(fd, &status) != 0 ? errno : Refusal(status, use);
    if (refusal != 0) ::close(fd);
    return refusal;
}

// Opens `path` with `flags` and gives the descriptor only when what it opened may be used so.
int OpenChecked(const std::string& path, int flags, Use use, int& fd) {
    const int opened = HostOpen(path, flags);
    if (opened < 0) return errno;
    if (const int refusal = RefuseOpened(opened, use)) return refusal;
    fd = opened;
    return 0;
}

// Opens `path` for writing with `flags` when what stands there may be written.
int OpenToWrite(const std::string& path, int flags, int& fd) {
    fd = -1;
    if (const int refusal = RefusalAt(path, Use::Writing)) return refusal;
    return OpenChecked(path, O_WRONLY | O_NONBLOCK | flags, Use::Writing, fd);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of the file `path` names, its links followed one by one (so that a link naming a file not
// yet there gives that file's path). 0, or the errno of a link that cannot be read or a loop.
int FollowLinks(const std::string& path, std::string& file) {
    file = path;
    for (int hop = 0; hop < LinksFollowed; ++hop) {
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
        std::string target(4096, '\0');
        const ssize_t length = ::readlink(file.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        if (static_cast<size_t>(length) >= target.size()) return ENAMETOOLONG;
        target.resize(static_cast<size_t>(length));
        file = !target.empty() && target[0] == '/' ? target : FolderOf(file) + target;
    }
    return ELOOP;
}

// A number nobody can guess, for a temporary name.
uint64_t UnpredictableNumber() {
    static uint64_t counter = 0;
    uint64_t number = ++counter * 0x9E3779B97F4A7C15u;
    number ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    number ^= static_cast<uint64_t>(::getpid()) << 40;
    try {
        static std::random_device device;
        number ^= static_cast<uint64_t>(device()) << 32 | device();
    } catch (...) {
        // No entropy source: the clock and the count above still differ from any earlier run's.
    }
    return number;
}

uint64_t TemporaryNumber() { return nextPredictableName != 0 ? nextPredictableName++ : UnpredictableNumber(); }

}  // namespace

// ---- Opening ----------------------------------------------------------------------------------------

int HostOpenToRead(const std::string& path, int& fd, ReadFrom what) {
    fd = -1;
    const Use use = what == ReadFrom::FileOrPipe ? Use::ReadingOrPipe : Use::Reading;
    struct stat status {};
    const bool named = ::stat(path.c_str(), &status) == 0;
    if (named) {
        if (const int refusal = Refusal(status, use)) return refusal;
    }
    const bool pipe = named && S_ISFIFO(status.st_mode);
    // A pipe waits for its writer, as the program driven by it expects; nothing else may wait.
    return OpenChecked(path, O_RDONLY | (pipe ? 0 : O_NONBLOCK), use, fd);
}

int HostOpenToAppend(const std::string& path, int& fd) { return OpenToWrite(path, O_APPEND, fd); }

int HostOpenToRewrite(const std::string& path, int& fd) { return OpenToWrite(path, O_CREAT | O_TRUNC, fd); }

int HostCreateNew(const std::string& path, mode_t mode, int& fd) {
    fd = HostOpen(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    return fd < 0 ? errno : 0;
}

// ---- Replacing a file whole ---------------------------------------------------------------------------

int BeginHostReplacement(const std::string& path, HostReplacement& replacement) {
    replacement = HostReplacement{};
    std::string target;
    if (const int failure = FollowLinks(path, target)) return failure;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (const int refusal = Refusal(old, Use::Writing)) return refusal;
    }
    const mode_t mode = exists ? old.st_mode & PermissionBits : NewFileMode;
    int fd = -1;
    std::string temporary;
    int failure = EEXIST;
    for (int attempt = 0; attempt < NameAttempts && failure == EEXIST; ++attempt) {
        temporary = TemporaryNameFor(target, TemporaryNumber());
        failure = HostCreateNew(temporary, mode, fd);
    }
    if (failure != 0) return failure;
    // The umask took bits off the old file's mode at the create; it must come back as it was.
    if (exists && HostChangeMode(fd, mode) != 0) {
        failure = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure;
    }
    replacement = {target, temporary, fd};
    return 0;
}

int CommitHostReplacement(HostReplacement& replacement) {
    int failure = 0;
    if (replacement.fd >= 0) {
        // A full disk may show only at the close.
        if (HostClose(replacement.fd) != 0) failure = errno;
        replacement.fd = -1;
    }
    // What the target is may have changed while the file was written.
    if (failure == 0) failure = RefusalAt(replacement.target, Use::Writing);
    if (failure == 0 && HostRename(replacement.temporary, replacement.target) != 0) failure = errno;
    if (failure != 0) ::unlink(replacement.temporary.c_str());
    replacement = HostReplacement{};
    return failure;
}

void DiscardHostReplacement(HostReplacement& replacement) {
    if (replacement.fd >= 0) ::close(replacement.fd);
    if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
    replacement = HostReplacement{};
}

int HostReplaceWhole(const std::string& path, const void* data, size_t size) {
    HostReplacement replacement;
    if (const int failure = BeginHostReplacement(path, replacement)) return failure;
    uint64_t written = 0;
    if (const int failure = HostWriteAll(replacement.fd, data, size, written)) {
        DiscardHostReplacement(replacement);
        return failure;
    }
    return CommitHostReplacement(replacement);
}

// ---- The host's calls -----------------------------------------------------------------------------------

ssize_t HostRead(int fd, void* buffer, size_t bytes) {
    if (TakeInjectedFailure()) return -1;
    return ::read(fd, buffer, bytes);
}

ssize_t HostWrite(int fd, const void* buffer, size_t bytes) {
    if (TakeInjectedFailure()) return -1;
    return ::write(fd, buffer, bytes);
}

off_t HostSeek(int fd, off_t offset, int whence) {
    if (TakeInjectedFailure()) return -1;
    return ::lseek(fd, offset, whence);
}

off_t HostSize(int fd) {
    if (TakeInjectedFailure()) return -1;
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : -1;
}

int HostTruncate(int fd, off_t length) {
    if (TakeInjectedFailure()) return -1;
    return ::ftruncate(fd, length);
}

int HostClose(int fd) {
    const bool fail = TakeInjectedFailure();
    const int failure = errno;
    const int result = ::close(fd);
    if (fail) errno = failure;
    return fail ? -1 : result;
}

int HostUnlink(const std::string& path) {
    if (TakeInjectedFailure()) return -1;
    return ::unlink(path.c_str());
}

int HostRename(const std::string& from, const std::string& to) {
    if (TakeInjectedFailure()) return -1;
    return ::rename(from.c_str(), to.c_str());
}

int HostRenameNoReplace(const std::string& from, const std::string& to) {
    if (TakeInjectedFailure()) return -1;
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    const int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return result;
#endif
    // Without the host's own check (an older kernel, a file system without it, the web build): look
    // first. Another program may take the name in between; DOS knew no other programs.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

int HostWriteAll(int fd, const void* buffer, uint64_t bytes, uint64_t& written) {
    written = 0;
    const auto* at = static_cast<const char*>(buffer);
    while (written < bytes) {
        const ssize_t n = HostWrite(fd, at + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        written += static_cast<uint64_t>(n);
    }
    return 0;
}

// ---- For tests ------------------------------------------------------------------------------------------

void FailFileOperation(uint32_t n, int errnoValue) {
    injectedErrno = n == 0 ? 0 : errnoValue;
    callsBeforeFailure = n == 0 ? 0 : n - 1;
}

void FailNextFileOperation(int errnoValue) { FailFileOperation(1, errnoValue); }

bool FileFailurePending() { return injectedErrno != 0; }

void PredictableTemporaryNames(uint64_t first) { nextPredictableName = first; }

std::string TemporaryNameFor(const std::string& target, uint64_t number) {
    char digits[20];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
    return FolderOf(target) + "." + BaseOf(target).substr(0, LongestBaseKept) + "." + digits + ".tmp";
}

}  // namespace rtl
