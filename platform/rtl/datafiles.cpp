// Where named data files are looked for. See datafiles.h.
//
// The two installed folders come from the build (platform/CMakeLists.txt), as host paths in UTF-8.
#include "platform/rtl/datafiles.h"

#include "platform/rtl/args.h"
#include "platform/rtl/codepage.h"

#ifndef TANDREL_DATA_DIR
#error "TANDREL_DATA_DIR: the configured data folder, set by the build"
#endif
#ifndef TANDREL_DATA_FROM_PROGRAMS
#error "TANDREL_DATA_FROM_PROGRAMS: the data folder relative to the programs' folder, set by the build"
#endif

namespace rtl {

namespace {

// An empty path stays empty; adding a slash would turn it into the root folder.
std::string AsFolder(std::string path) {
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

}  // namespace

bool NamesFolder(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

std::string FolderOf(const std::string& path) {
    const size_t end = path.find_last_of("\\/");
    // The separator is kept, so a name can be appended directly: "/opt/bin/prog" gives
    // "/opt/bin/".
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string DataFolderFromPrograms() { return AsFolder(Utf8ToCp866(TANDREL_DATA_FROM_PROGRAMS)); }

std::string ConfiguredDataFolder() { return AsFolder(Utf8ToCp866(TANDREL_DATA_DIR)); }

std::vector<std::string> DataFilePlaces(const std::string& name) {
    return DataFilePlaces(name, ParamStr(0), ConfiguredDataFolder());
}

std::vector<std::string> DataFilePlaces(const std::string& name, const std::string& programPath,
                                        const std::string& configuredFolder) {
    // Such a name is the only candidate, so no other folder is tried for it.
    if (NamesFolder(name)) return {name};
    std::vector<std::string> places{name};
    const std::string programFolder = FolderOf(programPath);
    // Without /proc the program path may be a bare argv[0]; its empty folder would only repeat the
    // current-folder entry and make the next one relative to the current folder.
    if (!programFolder.empty()) {
        places.push_back(programFolder + name);
        // The ".." stays unresolved in the result, as in "/opt/bin/../share/tandrel/" plus the
        // name.
        places.push_back(programFolder + DataFolderFromPrograms() + name);
    }
    // A caller's folder may lack its final separator; one already there is not doubled.
    if (!configuredFolder.empty()) places.push_back(AsFolder(configuredFolder) + name);
    return places;
}

}  // namespace rtl
