# libsodium for Windows, as the static library target `sodium`. Debian builds
# it for Linux only, so its Debian source package is fetched into the build
# folder with apt-get source, from a package list of the build's own (the
# machine's apt configuration is left alone), as libcsv's is
# (cmake/Libcsv.cmake), and built here with its own autotools for mingw-w64:
# static, so that the program stays one file. Its ISC licence asks that its
# notice go with every copy: LIBSODIUM_NOTICE names the file.
#
# The archive has no configure script (Debian makes it while building, and
# upstream's autogen.sh wants the network), so autoreconf -fi comes first.
# -mxsave lets the compiler emit the XSAVE check that libsodium's CPU probe
# needs on mingw-w64: without it the AVX2 code of Argon2 is never chosen and
# a query takes 1.2 to 1.6 times as long.
#
# apt checks the package list's signature against Debian's archive keyring
# and the source files against the list's checksums, as for any package.

include(ExternalProject)
enable_language(C)

set(LIBSODIUM_SOURCE_PACKAGE libsodium)
# The version the Linux build links, so that both platforms seal alike.
execute_process(COMMAND dpkg-query -W -f=${Version} libsodium-dev
                OUTPUT_VARIABLE installed_libsodium RESULT_VARIABLE dpkg_result ERROR_QUIET)
if(NOT dpkg_result EQUAL 0 OR installed_libsodium STREQUAL "")
  set(installed_libsodium 1.0.18-1+deb12u1)
endif()
set(LIBSODIUM_VERSION ${installed_libsodium} CACHE STRING
    "The version of Debian's libsodium source package that is built for Windows")
set(LIBSODIUM_ARCHIVE "http://deb.debian.org/debian bookworm main" CACHE STRING
    "The Debian archive, suite and component libsodium's source package comes from")
set(LIBSODIUM_KEYRING /usr/share/keyrings/debian-archive-keyring.gpg CACHE FILEPATH
    "The keyring that signs that archive")

set(apt_dir ${CMAKE_BINARY_DIR}/libsodium-apt)
set(LIBSODIUM_SOURCE_DIR ${apt_dir}/${LIBSODIUM_SOURCE_PACKAGE}-${LIBSODIUM_VERSION})
if(NOT EXISTS ${LIBSODIUM_SOURCE_DIR}/configure.ac)
  find_program(APT_GET apt-get REQUIRED)
  find_program(DPKG_SOURCE dpkg-source REQUIRED)
  file(REMOVE_RECURSE ${apt_dir})
  file(MAKE_DIRECTORY ${apt_dir}/lists/partial ${apt_dir}/cache/archives/partial
       ${apt_dir}/sources.list.d ${apt_dir}/preferences.d ${apt_dir}/work)
  file(WRITE ${apt_dir}/sources.list
       "deb-src [signed-by=${LIBSODIUM_KEYRING}] ${LIBSODIUM_ARCHIVE}\n")
  set(apt_options
    -o Dir::Etc::SourceList=${apt_dir}/sources.list
    -o Dir::Etc::SourceParts=${apt_dir}/sources.list.d
    -o Dir::Etc::PreferencesParts=${apt_dir}/preferences.d
    -o Dir::State::Lists=${apt_dir}/lists
    -o Dir::Cache=${apt_dir}/cache
    -o APT::Sandbox::User=root
    -q)
  message(STATUS "Fetching Debian's source package ${LIBSODIUM_SOURCE_PACKAGE} "
                 "${LIBSODIUM_VERSION}")
  execute_process(COMMAND ${APT_GET} ${apt_options} update
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(result EQUAL 0)
    execute_process(COMMAND ${APT_GET} ${apt_options} source
                            ${LIBSODIUM_SOURCE_PACKAGE}=${LIBSODIUM_VERSION}
                    WORKING_DIRECTORY ${apt_dir}/work RESULT_VARIABLE result OUTPUT_QUIET)
  endif()
  file(GLOB unpacked LIST_DIRECTORIES true ${apt_dir}/work/${LIBSODIUM_SOURCE_PACKAGE}-*)
  list(FILTER unpacked EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT result EQUAL 0 OR NOT unpacked)
    message(FATAL_ERROR "apt-get source ${LIBSODIUM_SOURCE_PACKAGE}=${LIBSODIUM_VERSION} from "
                        "\"${LIBSODIUM_ARCHIVE}\" failed (${result}); see above")
  endif()
  file(RENAME ${unpacked} ${LIBSODIUM_SOURCE_DIR})
endif()

find_program(AUTORECONF autoreconf REQUIRED)
set(sodium_prefix ${CMAKE_BINARY_DIR}/libsodium)
set(sodium_library ${sodium_prefix}/lib/libsodium.a)
# The host triplet of the cross compiler, as its name gives it.
get_filename_component(cross_c ${CMAKE_C_COMPILER} NAME)
string(REGEX REPLACE "-gcc.*$" "" cross_host ${cross_c})
# Built in a copy, so that the fetched source stays as Debian ships it.
ExternalProject_Add(libsodium_build
  SOURCE_DIR ${LIBSODIUM_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/libsodium-build
  INSTALL_DIR ${sodium_prefix}
  CONFIGURE_COMMAND ${AUTORECONF} -fi <SOURCE_DIR>
    COMMAND <SOURCE_DIR>/configure --host=${cross_host} --prefix=<INSTALL_DIR>
            --disable-shared --enable-static --disable-dependency-tracking
            CC=${CMAKE_C_COMPILER} "CFLAGS=-O2 -mxsave"
  BUILD_COMMAND make -s
  INSTALL_COMMAND make -s install
  BUILD_BYPRODUCTS ${sodium_library}
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${sodium_prefix}/include)

add_library(sodium STATIC IMPORTED GLOBAL)
set_target_properties(sodium PROPERTIES IMPORTED_LOCATION ${sodium_library})
target_include_directories(sodium SYSTEM INTERFACE ${sodium_prefix}/include)
# Its headers import from a DLL unless told the library is linked in.
target_compile_definitions(sodium INTERFACE SODIUM_STATIC=1)
# RtlGenRandom (SystemFunction036), for its random bytes.
target_link_libraries(sodium INTERFACE advapi32)
add_dependencies(sodium libsodium_build)

# The notice that goes with every copy of the program and the tool.
set(LIBSODIUM_NOTICE ${CMAKE_BINARY_DIR}/libsodium-notice/libsodium-LICENSE.txt)
file(READ ${LIBSODIUM_SOURCE_DIR}/LICENSE sodium_licence)
file(WRITE ${LIBSODIUM_NOTICE}
  "libsodium, built into this program unchanged from Debian's source package\n"
  "${LIBSODIUM_SOURCE_PACKAGE} ${LIBSODIUM_VERSION}, is under this licence:\n\n${sodium_licence}")
