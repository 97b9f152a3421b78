# libsodium for Windows, as the static library target `sodium`. Debian builds
# it for Linux only, so its Debian source package is fetched into the build
# folder (cmake/DebianSource.cmake), as libcsv's is, and built here with its
# own autotools for mingw-w64: static, so that the program stays one file.
# Its ISC licence asks that its notice go with every copy: LIBSODIUM_NOTICE
# names the file.
#
# The archive has no configure script (Debian makes it while building, and
# upstream's autogen.sh wants the network), so autoreconf -fi comes first.
# -mxsave lets the compiler emit the XSAVE check that libsodium's CPU probe
# needs on mingw-w64: without it the AVX2 code of Argon2 is never chosen and
# a query takes 1.2 to 1.6 times as long.

include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)
enable_language(C)

# The version the Linux build links, so that both platforms seal alike.
debian_source(LIBSODIUM PACKAGE libsodium VERSION_OF libsodium-dev
              FALLBACK_VERSION 1.0.18-1+deb12u1 HAS configure.ac)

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
