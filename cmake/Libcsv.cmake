# libcsv for Windows. Debian builds it for Linux only, so its Debian source
# package is fetched into the build folder (cmake/DebianSource.cmake) and
# built here as a DLL: the LGPL lets a program use the library so long as
# it can be replaced, so it stays a file of its own beside the tool, with its
# licence and a note of the source package it was built from.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)
# The version the Linux build links, so that both platforms parse alike.
debian_source(LIBCSV PACKAGE libcsv VERSION_OF libcsv-dev FALLBACK_VERSION 3.0.3+dfsg-6
              HAS libcsv.c)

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
