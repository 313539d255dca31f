// The host's own files. See host_files.h.
#include "platform/host/host_files.h"

#include <cerrno>
#include <cstring>

namespace host {

namespace {

// The shift rounds down: 64 << 20 bytes gives "64 MB", and a limit under 1 MiB would read "0 MB".
std::string MegabytesText(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Closes `fd` on every way out of the caller.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) rtl::HostClose(fd);
    }
};

}  // namespace

std::string FileFailure(const std::string& path, int hostError) {
    switch (hostError) {
        case EISDIR: return path + ": is a folder, not a file";
        case ENODEV: return path + ": is a device, a FIFO or a socket, not a file";
        default: return path + ": " + std::strerror(hostError);
    }
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, size_t largest, rtl::ReadFrom what) {
    // Starting at -1 means that a failed open that sets no descriptor leaves nothing to close.
    Descriptor file{-1};
    if (const int failure = rtl::HostOpenToRead(path, file.fd, what)) {
        error = FileFailure(path, failure);
        return false;
    }
    const std::string tooLarge = path + ": larger than " + MegabytesText(largest) + ", not read";
    const off_t size = rtl::HostSize(file.fd);
    if (size < 0) {
        // errno is read here, before the return runs the destructor of `file`, whose close could
        // overwrite it.
        error = FileFailure(path, errno);
        return false;
    }
    // The cast relies on the negative case being gone already; -1 would turn into a huge size.
    if (uint64_t(size) > largest) {
        error = tooLarge;
        return false;
    }
    std::string read;
    char block[65536];
    for (;;) {
        const ssize_t n = rtl::HostRead(file.fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = FileFailure(path, errno);
            return false;
        }
        if (n == 0) break;
        // The limit itself is allowed: with a limit of 10 and 8 bytes held, 2 more pass and 3 more
        // fail.
        if (read.size() + size_t(n) > largest) {  // a pipe, or a file that grew: cut off, not read
            error = tooLarge;
            return false;
        }
        read.append(block, size_t(n));
    }
    // The caller's string is assigned only here, past every failure return, which keeps it
    // untouched on an error.
    bytes = std::move(read);
    return true;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string& error) {
    if (const int failure = rtl::HostReplaceWhole(path, data, size)) {
        error = FileFailure(path, failure);
        return false;
    }
    return true;
}

}  // namespace host
