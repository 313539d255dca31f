# What `cmake --install` puts in place: the libraries and their headers (under include/tandrel, reached
# as "core/log.h", "platform/graph/graph.h", ...), the programs, the generated fonts in share/tandrel,
# and the CMake package configuration for find_package(Tandrel).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TANDREL_LIBRARIES
    tandrel_rtl tandrel_pc tandrel_graph tandrel_host tandrel_platform
    tandrel_vscreen tandrel_vscreen_mmx
    tandrel_core tandrel_services tandrel_imagefile tandrel_font tandrel_mouse tandrel_statuspanel
    tandrel_framework)
foreach(library ${TANDREL_LIBRARIES})
  string(REPLACE "tandrel_" "" exported ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${exported})
endforeach()

install(TARGETS ${TANDREL_LIBRARIES} EXPORT TandrelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tandrel)
install(TARGETS showcase fpsbench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The fonts, the bitmap font and the stroked ones, in the data folder (share/tandrel), where the
# programs look for them after the current folder and their own (platform/rtl/datafiles.h);
# TandrelConfig and tandrel.pc name them.
set(TANDREL_INSTALL_FONT_DIR ${CMAKE_INSTALL_DATADIR}/tandrel)
install(FILES ${PROJECT_BINARY_DIR}/bin/cours16.fnt ${TANDREL_STROKED_FONT_FILES} DESTINATION ${TANDREL_INSTALL_FONT_DIR})
set(TANDREL_STROKED_FONT_NAMES ${TANDREL_STROKED_FONT_FILES})
list(TRANSFORM TANDREL_STROKED_FONT_NAMES REPLACE ".*/" "")

# The public headers: every module's, and the platform's interface (start-up, settings, version,
# Graph, the run-time library). The emulated machine behind it (platform/pc, platform/host) and
# Graph's internal header are the platform's own: no installed header includes them. These are the
# headers the reference manual documents and the comment check reads.
foreach(folder core vscreen services imagefile font mouse statuspanel framework platform/rtl platform/graph)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tandrel/${folder}
          FILES_MATCHING PATTERN "*.h" PATTERN "graph_internal.h" EXCLUDE)
endforeach()
file(GLOB platform_headers ${PROJECT_SOURCE_DIR}/platform/*.h)
install(FILES ${platform_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tandrel/platform)

install(FILES ${TANDREL_VERSION_INCLUDE_DIR}/platform/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tandrel/platform)

# The window front end links SDL2, so the package's users must find it too.
get_target_property(host_definitions tandrel_host INTERFACE_COMPILE_DEFINITIONS)
if(host_definitions MATCHES "TANDREL_HAVE_SDL")
  set(TANDREL_EXPORTS_SDL TRUE)
else()
  set(TANDREL_EXPORTS_SDL FALSE)
endif()
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tandrel)

# Built for the web: tandrel_add_web_page for the package's users (its page files are installed by
# platform/), and the wasm libpng and zlib this build links, which travel with the package. There is
# no system copy of them for the web, and the build that made them need not outlive the install. The
# libraries go into the prefix's lib/ and their headers into its include/ (where a user's own
# find_package(PNG) for the web finds them too), their licences into share/doc/libpng and
# share/doc/zlib; TandrelWebLibraries.cmake, beside TandrelConfig, names them Tandrel::png and
# Tandrel::zlib, relative to where the package is.
if(EMSCRIPTEN)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/TandrelWeb.cmake ${PROJECT_SOURCE_DIR}/cmake/TandrelWebPage.cmake
          DESTINATION ${config_dir})
  set(TANDREL_WEB_LIBRARY_DOCS "" CACHE PATH
      "The wasm libpng's and zlib's documents to install with them: a folder of libpng/ and zlib/, each with its LICENSE")
  foreach(library PNG_LIBRARY ZLIB_LIBRARY)
    list(LENGTH ${library} count)
    if(NOT count EQUAL 1 OR NOT "${${library}}" MATCHES "\\.a$" OR NOT EXISTS "${${library}}")
      message(FATAL_ERROR "A web build needs libpng and zlib as wasm static libraries (.a) to install with "
                          "the package: ${library} is '${${library}}' (./build.sh web gives them)")
    endif()
    get_filename_component(TANDREL_WEB_${library}_NAME ${${library}} NAME)
    install(FILES ${${library}} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endforeach()
  install(FILES ${PNG_PNG_INCLUDE_DIR}/png.h ${PNG_PNG_INCLUDE_DIR}/pngconf.h ${PNG_PNG_INCLUDE_DIR}/pnglibconf.h
                ${ZLIB_INCLUDE_DIR}/zlib.h ${ZLIB_INCLUDE_DIR}/zconf.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  if(TANDREL_WEB_LIBRARY_DOCS)
    foreach(library libpng zlib)
      install(FILES ${TANDREL_WEB_LIBRARY_DOCS}/${library}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${library})
    endforeach()
  else()
    message(WARNING "TANDREL_WEB_LIBRARY_DOCS is not set: the web package carries libpng and zlib with "
                    "their licences only in their headers")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TandrelWebLibraries.cmake.in
                 ${PROJECT_BINARY_DIR}/TandrelWebLibraries.cmake @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/TandrelWebLibraries.cmake DESTINATION ${config_dir})
endif()

install(EXPORT TandrelTargets NAMESPACE Tandrel:: DESTINATION ${config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TandrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/TandrelConfig.cmake
                              INSTALL_DESTINATION ${config_dir}
                              PATH_VARS TANDREL_INSTALL_FONT_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TandrelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TandrelConfig.cmake ${PROJECT_BINARY_DIR}/TandrelConfigVersion.cmake
        DESTINATION ${config_dir})

# pkg-config: tandrel.pc beside the libraries, every library in one group (they are static and call
# each other), and the system libraries they need as pkg-config packages of their own.
set(TANDREL_PC_LIBS "")
foreach(library ${TANDREL_LIBRARIES})
  get_target_property(type ${library} TYPE)
  # tandrel_vscreen_mmx is fpsbench's variant of the virtual screen, with the same names.
  if(type STREQUAL "STATIC_LIBRARY" AND NOT library STREQUAL "tandrel_vscreen_mmx")
    string(APPEND TANDREL_PC_LIBS " -l${library}")
  endif()
endforeach()
string(STRIP "${TANDREL_PC_LIBS}" TANDREL_PC_LIBS)
set(TANDREL_PC_REQUIRES "libpng")
if(TANDREL_EXPORTS_SDL)
  string(APPEND TANDREL_PC_REQUIRES " sdl2 x11")
endif()
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TANDREL_PC_PREFIX_FROM_PCDIR /prefix/${pkgconfig_dir} /prefix)
string(REGEX REPLACE "/$" "" TANDREL_PC_PREFIX_FROM_PCDIR "${TANDREL_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tandrel.pc.in ${PROJECT_BINARY_DIR}/tandrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tandrel.pc DESTINATION ${pkgconfig_dir})

# The reference manual, when ./build.sh docs has made it (./build.sh package does).
set(TANDREL_MANUAL_DIR "" CACHE PATH "The manual's HTML folder to install (build-docs/html)")
if(TANDREL_MANUAL_DIR)
  install(DIRECTORY ${TANDREL_MANUAL_DIR}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tandrel/html)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)
