# libsodium, which seals the candidate list and opens its rows, as the target
# `sodium`: Debian's libsodium-dev on Linux; for Windows built here, as a
# static library, from Debian's source package (cmake/LibsodiumWindows.cmake).
# crypto_pwhash_argon2id is named as such, so the library must be 1.0.13 or
# later.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/LibsodiumWindows.cmake)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBSODIUM REQUIRED IMPORTED_TARGET libsodium>=1.0.13)
  add_library(sodium INTERFACE IMPORTED)
  target_link_libraries(sodium INTERFACE PkgConfig::LIBSODIUM)
endif()
