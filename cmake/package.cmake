# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr makes
# tandrel_VERSION_amd64.deb of everything `cmake --install` puts in place (./build.sh package does
# both, the manual first), with the files a Debian package carries beside them: the copyright, the
# change log, the programs' manual pages, and the md5sums and dependencies CPack works out.
set(TANDREL_DEBIAN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tandrel)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${TANDREL_DEBIAN_DOC_DIR})
# Debian keeps the change log and the manual pages compressed (gzip -9n: no name or time in it, so
# the package is the same from one build to the next). tandrel_compressed(FILE) makes FILE.gz with the
# build.
set(TANDREL_COMPRESSED_FILES "")
function(tandrel_compressed file)
  add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file})
  set(TANDREL_COMPRESSED_FILES ${TANDREL_COMPRESSED_FILES} ${file}.gz PARENT_SCOPE)
endfunction()

set(debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog)
string(TIMESTAMP TANDREL_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)  # SOURCE_DATE_EPOCH when set
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${debian_changelog} @ONLY)
tandrel_compressed(${debian_changelog})
install(FILES ${debian_changelog}.gz DESTINATION ${TANDREL_DEBIAN_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${TANDREL_DEBIAN_DOC_DIR})

# The programs' manual pages (section 1, one per installed program), the version put in.
file(GLOB manual_pages ${PROJECT_SOURCE_DIR}/docs/man/*.1)
foreach(page ${manual_pages})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${PROJECT_BINARY_DIR}/man/${name} @ONLY)
  tandrel_compressed(${PROJECT_BINARY_DIR}/man/${name})
  install(FILES ${PROJECT_BINARY_DIR}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(tandrel_compressed_docs ALL DEPENDS ${TANDREL_COMPRESSED_FILES})

set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tandrel developers")
set(CPACK_PACKAGE_CONTACT "Tandrel developers <tandrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "framework for 256-colour graphics programs on an emulated DOS PC")
# The long description below the summary; CPack indents its lines and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tandrel is a C++ framework for 256-colour graphics programs in the style of
DOS 32-bit protected mode. Programs draw with a BGI-compatible Graph library
into a virtual screen larger than the display, of which a scrolling view is
shown in an SDL2 window or headless.

This package holds the static libraries, their headers, the CMake package and
pkg-config file, the programs showcase and fpsbench, the example programs, the
font, and the reference manual.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The headers and libraries need what the programs were built with to be linked against.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng-dev")
if(TANDREL_EXPORTS_SDL)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-dev, libx11-dev")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cmake, pkg-config, g++")
set(CPACK_STRIP_FILES ON)
include(CPack)
