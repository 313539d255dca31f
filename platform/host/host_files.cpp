// The host's own files. See host_files.h.
#include "platform/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr mode_t NewFileMode = 0666;  // less the umask, as any program's new file

std::string Failure(const std::string& path, int hostError) { return path + ": " + std::strerror(hostError); }

// Closes `fd` on every way out of the caller.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string MegabytesText(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The file a link names, so that replacing the file leaves the link in place; `path` itself when it
// is no link or names nothing yet.
std::string FileBehind(const std::string& path) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

// The mode the new file gets: the old file's, else a new file's under the umask.
mode_t ModeFor(const std::string& path) {
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return NewFileMode & ~mask;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, size_t largest) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        error = Failure(path, errno);
        return false;
    }
    struct stat status;
    if (::fstat(file.fd, &status) != 0) {
        error = Failure(path, errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    const std::string tooLarge = path + ": larger than " + MegabytesText(largest) + ", not read";
    if (S_ISREG(status.st_mode) && uint64_t(status.st_size) > largest) {
        error = tooLarge;
        return false;
    }
    std::string read;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Failure(path, errno);
            return false;
        }
        if (n == 0) break;
        if (read.size() + size_t(n) > largest) {  // a device or a file that grew: cut off, not read
            error = tooLarge;
            return false;
        }
        read.append(block, size_t(n));
    }
    bytes = std::move(read);
    return true;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string& error) {
    const std::string target = FileBehind(path);
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    std::string temporary = FolderOf(target) + ".tandrel-XXXXXX";
    Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0) {
        error = Failure(path, errno);
        return false;
    }
    bool done = ::fchmod(file.fd, ModeFor(target)) == 0 && WriteAll(file.fd, static_cast<const uint8_t*>(data), size);
    int failure = errno;
    if (done) {
        done = ::close(file.fd) == 0;  // a full disk may show only here
        failure = errno;
        file.fd = -1;
    }
    if (done && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    if (done) failure = errno;
    ::unlink(temporary.c_str());  // ours: the old file at the path is untouched
    error = Failure(path, failure);
    return false;
}

}  // namespace host
