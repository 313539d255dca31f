# Programs built for the web with emscripten (emcmake cmake ...): a program's page.
#
#   tandrel_add_web_page(target [FILES file...])
#
# makes the executable `target` a page: TARGET.html, TARGET.js and TARGET.wasm in the target's output
# folder, with the framework's font files (every *.fnt, *.stf and *.chr of TANDREL_WEB_FONT_DIR) and the
# FILES given copied beside them. The folder is then the whole page: served over HTTP (or opened with
# a browser that allows file access), TARGET.html runs the program on a canvas. The flags every web
# program links with (Asyncify, the page's scripts) come with the framework's libraries themselves.
#
# Used by this project's own build and by the installed package (TandrelConfig.cmake includes it):
# TANDREL_WEB_DIR is the folder of the page's template, TANDREL_WEB_FONT_DIR that of the font files.
set(TANDREL_WEB_PAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TandrelWebPage.cmake)
# emcc's optimised link runs node scripts that need acorn, which Debian keeps here.
set(TANDREL_WEB_NODE_PATH /usr/share/nodejs CACHE PATH "NODE_PATH for emcc's links (node's acorn)")

function(tandrel_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "" "FILES")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" TANDREL_WEB_PAGE TRUE
                        CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${TANDREL_WEB_NODE_PATH}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${TANDREL_WEB_DIR}/pre.js ${TANDREL_WEB_DIR}/library.js ${TANDREL_WEB_DIR}/page.html.in
               ${TANDREL_WEB_PAGE_SCRIPT})
  set(extra "")
  foreach(f ${page_FILES})
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND extra ${f})
  endforeach()
  string(REPLACE ";" "|" extra "${extra}")
  # At build time, as the font files of this project's own build are made then.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${target} -DOUTPUT_DIR=$<TARGET_FILE_DIR:${target}>
            -DFONT_DIR=${TANDREL_WEB_FONT_DIR} -DTEMPLATE=${TANDREL_WEB_DIR}/page.html.in
            "-DEXTRA=${extra}" -P ${TANDREL_WEB_PAGE_SCRIPT}
    VERBATIM)
endfunction()

# With TANDREL_WEB_PAGE_EVERY_PROGRAM on, every program of the project's top folder that has no page
# gets one when the folder's configuration ends (./build.sh web builds the examples so, so that each
# has its page whether or not its CMakeLists asks).
option(TANDREL_WEB_PAGE_EVERY_PROGRAM "Make every program of the top folder a web page" OFF)
function(tandrel_page_every_program)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(paged ${target} TANDREL_WEB_PAGE)
    if(type STREQUAL "EXECUTABLE" AND NOT paged)
      tandrel_add_web_page(${target})
    endif()
  endforeach()
endfunction()
if(TANDREL_WEB_PAGE_EVERY_PROGRAM)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tandrel_page_every_program)
endif()
