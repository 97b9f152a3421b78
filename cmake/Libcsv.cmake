# libcsv for Windows. Debian builds it for Linux only, so its Debian source
# package is fetched into the build folder with apt-get source, from a package
# list of the build's own (the machine's apt configuration is left alone),
# and built here as a DLL: the LGPL lets a program use the library so long as
# it can be replaced, so it stays a file of its own beside the tool, with its
# licence and a note of the source package it was built from.
#
# apt checks the package list's signature against Debian's archive keyring
# and the source files against the list's checksums, as for any package.

set(LIBCSV_SOURCE_PACKAGE libcsv)
# The version the Linux build links, so that both platforms parse alike.
execute_process(COMMAND dpkg-query -W -f=${Version} libcsv-dev
                OUTPUT_VARIABLE installed_libcsv RESULT_VARIABLE dpkg_result ERROR_QUIET)
if(NOT dpkg_result EQUAL 0 OR installed_libcsv STREQUAL "")
  set(installed_libcsv 3.0.3+dfsg-6)
endif()
set(LIBCSV_VERSION ${installed_libcsv} CACHE STRING
    "The version of Debian's libcsv source package that is built for Windows")
set(LIBCSV_ARCHIVE "http://deb.debian.org/debian bookworm main" CACHE STRING
    "The Debian archive, suite and component libcsv's source package comes from")
set(LIBCSV_KEYRING /usr/share/keyrings/debian-archive-keyring.gpg CACHE FILEPATH
    "The keyring that signs that archive")

set(apt_dir ${CMAKE_BINARY_DIR}/libcsv-apt)
set(LIBCSV_SOURCE_DIR ${apt_dir}/${LIBCSV_SOURCE_PACKAGE}-${LIBCSV_VERSION})
if(NOT EXISTS ${LIBCSV_SOURCE_DIR}/libcsv.c)
  find_program(APT_GET apt-get REQUIRED)
  find_program(DPKG_SOURCE dpkg-source REQUIRED)
  file(REMOVE_RECURSE ${apt_dir})
  file(MAKE_DIRECTORY ${apt_dir}/lists/partial ${apt_dir}/cache/archives/partial
       ${apt_dir}/sources.list.d ${apt_dir}/preferences.d ${apt_dir}/work)
  file(WRITE ${apt_dir}/sources.list "deb-src [signed-by=${LIBCSV_KEYRING}] ${LIBCSV_ARCHIVE}\n")
  set(apt_options
    -o Dir::Etc::SourceList=${apt_dir}/sources.list
    -o Dir::Etc::SourceParts=${apt_dir}/sources.list.d
    -o Dir::Etc::PreferencesParts=${apt_dir}/preferences.d
    -o Dir::State::Lists=${apt_dir}/lists
    -o Dir::Cache=${apt_dir}/cache
    -o APT::Sandbox::User=root
    -q)
  message(STATUS "Fetching Debian's source package ${LIBCSV_SOURCE_PACKAGE} ${LIBCSV_VERSION}")
  execute_process(COMMAND ${APT_GET} ${apt_options} update
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(result EQUAL 0)
    execute_process(COMMAND ${APT_GET} ${apt_options} source
                            ${LIBCSV_SOURCE_PACKAGE}=${LIBCSV_VERSION}
                    WORKING_DIRECTORY ${apt_dir}/work RESULT_VARIABLE result OUTPUT_QUIET)
  endif()
  file(GLOB unpacked LIST_DIRECTORIES true ${apt_dir}/work/${LIBCSV_SOURCE_PACKAGE}-*)
  list(FILTER unpacked EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT result EQUAL 0 OR NOT unpacked)
    message(FATAL_ERROR "apt-get source ${LIBCSV_SOURCE_PACKAGE}=${LIBCSV_VERSION} from "
                        "\"${LIBCSV_ARCHIVE}\" failed (${result}); see above")
  endif()
  file(RENAME ${unpacked} ${LIBCSV_SOURCE_DIR})
endif()

# Built with Debian's patches applied, by our own rule: the package's
# autotools build cannot cross-build a DLL. Only the library, csv.h and its
# C file, is built.
enable_language(C)
add_library(libcsv SHARED ${LIBCSV_SOURCE_DIR}/libcsv.c)
target_include_directories(libcsv SYSTEM INTERFACE ${LIBCSV_SOURCE_DIR})
target_compile_options(libcsv PRIVATE -w)
# No runtime DLL of the compiler's beside it either.
target_link_options(libcsv PRIVATE -static-libgcc -Wl,--export-all-symbols)
set_target_properties(libcsv PROPERTIES OUTPUT_NAME csv PREFIX lib
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/libcsv)

# The notices that go wherever the DLL goes.
set(notice_dir ${CMAKE_BINARY_DIR}/libcsv)
file(MAKE_DIRECTORY ${notice_dir})
configure_file(${LIBCSV_SOURCE_DIR}/COPYING.LESSER ${notice_dir}/libcsv-COPYING.LESSER.txt COPYONLY)
configure_file(${LIBCSV_SOURCE_DIR}/debian/copyright ${notice_dir}/libcsv-copyright.txt COPYONLY)
file(WRITE ${notice_dir}/libcsv-SOURCE.txt
  "libcsv.dll is libcsv, by Robert Gamble, under the GNU Lesser General Public License,\n"
  "version 2.1 or later (libcsv-COPYING.LESSER.txt; copyright: libcsv-copyright.txt).\n"
  "\n"
  "It was built, unchanged, from Debian's source package ${LIBCSV_SOURCE_PACKAGE}, version\n"
  "${LIBCSV_VERSION} (Debian's patches applied), as\n"
  "    apt-get source ${LIBCSV_SOURCE_PACKAGE}=${LIBCSV_VERSION}\n"
  "fetches it from ${LIBCSV_ARCHIVE}, or from\n"
  "https://snapshot.debian.org/package/${LIBCSV_SOURCE_PACKAGE}/${LIBCSV_VERSION}/\n"
  "\n"
  "The tools beside it load it at run time: another build of libcsv 3 may replace it.\n")
set(LIBCSV_NOTICES ${notice_dir}/libcsv-COPYING.LESSER.txt ${notice_dir}/libcsv-copyright.txt
    ${notice_dir}/libcsv-SOURCE.txt CACHE INTERNAL "The files that go beside libcsv.dll")

# Puts libcsv.dll and its notices beside a target's program file.
function(libcsv_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:libcsv> ${LIBCSV_NOTICES}
            $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
