// The host's own files: what the platform and its tools read whole (input scripts, font sources) and
// the files they write (pictures, generated fonts).
//
// Both follow the run-time's rule of platform/rtl/host_io.h. Reading takes a regular file only (an
// input script may also be a pipe), never waits at the open, and refuses a file larger than the limit
// (a file that grows while it is read is cut off there too), each refusal with a message that names
// the path. Writing never harms what was at the path before: the bytes go to a new temporary file in
// the target's folder, which then takes the target's name in one rename. A link at the path stays a
// link (the file it names is replaced); a folder, a device, a FIFO, a socket or a read-only file at
// the path is refused before anything is written; a replaced file keeps its permission bits. A write
// that fails removes only its temporary file.
//
// Built into the run-time's library, so that the tools can use it. Owns: nothing. Calls: the
// run-time's host calls (platform/rtl/host_io.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/host_io.h"

namespace host {

constexpr size_t LargestReadFile = size_t{64} << 20;  // far above any script or font a person writes

// Reads the whole file `path` into `bytes`. False with "PATH: why" in `error` (bytes untouched).
// `what` is rtl::ReadFrom::FileOrPipe for an input that another program may feed through a pipe.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   size_t largest = LargestReadFile, rtl::ReadFrom what = rtl::ReadFrom::RegularFile);

// Puts `size` bytes at `path`, replacing its file in one step (see above). False with "PATH: why" in
// `error`, and then nothing at the path has changed. The one call for a tool's output file.
bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string& error);

// "PATH: why" for a failure of the host's calls with `hostError`, the refusals of the rule in words.
std::string FileFailure(const std::string& path, int hostError);

}  // namespace host
