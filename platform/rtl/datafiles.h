// Where the framework's named data files (its font files) are looked for.
//
// A name that says where it is (it holds a folder or a drive) is used as it stands. A bare name is
// looked for, in this order: in the current folder; beside the running program (where the build puts
// its fonts); in the installed data folder as seen from the program's folder (../share/tandrel for a
// program installed in bin/, so that an install moved elsewhere still finds its files); last in the
// data folder the library was configured to be installed with (PREFIX/share/tandrel), which is how
// a program of one's own, built anywhere against an installed package, finds the package's fonts.
// A caller that has places of its own to try first (Graph's driver path) puts them before these.
//
// Names are code page 866, as rtl::Assign takes them. Owns nothing; calls the program's path
// (args.h) and the code page module.
#pragma once

#include <string>
#include <vector>

namespace rtl {

// Whether `name` says where it is: it holds a folder separator (\ or /) or a drive (:).
bool NamesFolder(const std::string& name);

// The folder part of `path`, up to and with its last \ or /; "" when it has none.
std::string FolderOf(const std::string& path);

// The installed data folder, relative to the folder of the installed programs ("../share/tandrel/").
std::string DataFolderFromPrograms();

// The data folder the library was configured to be installed with, absolute and ending in a folder
// separator ("/usr/share/tandrel/" for the Debian package).
std::string ConfiguredDataFolder();

// The places where the data file `name` is looked for, in order (see above), for the running program.
std::vector<std::string> DataFilePlaces(const std::string& name);

// The same for a program at `programPath` and a library configured with the data folder
// `configuredFolder`: the places the first form gives, from these two. A program path without a
// folder adds no places of its own; an empty configured folder adds none.
std::vector<std::string> DataFilePlaces(const std::string& name, const std::string& programPath,
                                        const std::string& configuredFolder);

}  // namespace rtl
