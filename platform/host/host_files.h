// The host's own files: what the platform and its tools read whole (input scripts, font sources) and
// the files they write (pictures, generated fonts).
//
// Reading refuses what is no file to read whole: a folder, a file larger than the limit (a device
// such as /dev/zero never ends, so it is cut off there too) and anything the host cannot read, each
// with a message that names the path. Writing never harms what was at the path before: the bytes
// go to a new temporary file in the same folder, which then takes the target's name in one rename.
// A write that fails removes only that temporary file, so the old file stays whole, and nothing
// ever removes or truncates a path the writer did not create.
//
// Built into the run-time's library, so that the tools can use it. Owns: nothing. Calls: POSIX files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

constexpr size_t LargestReadFile = size_t{64} << 20;  // far above any script or font a person writes

// Reads the whole file `path` into `bytes`. False with "PATH: why" in `error` (bytes untouched).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   size_t largest = LargestReadFile);

// Puts `size` bytes at `path`, replacing its file in one step (see above). A link at `path` keeps
// pointing where it did: the file it names is the one replaced. False with "PATH: why" in `error`.
bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace host
