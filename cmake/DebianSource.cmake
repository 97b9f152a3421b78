# Debian's source packages of the libraries that Debian builds for Linux
# only, fetched into the build folder for the Windows cross-build with
# apt-get source, from a package list of the build's own (the machine's apt
# configuration is left alone).
#
# apt checks the package list's signature against Debian's archive keyring
# and the source files against the list's checksums, as for any package.

include_guard(GLOBAL)

# debian_source(<prefix> PACKAGE <source package> VERSION_OF <binary package>
#               FALLBACK_VERSION <version> HAS <file>)
#
# Unpacks the source package into ${CMAKE_BINARY_DIR}/<source package>-apt
# unless a file <file> of an earlier fetch of the same version is already
# there. The version is that of the installed <binary package>, so that the
# Linux and the Windows build use one version, or <version> where it is not
# installed. Sets <prefix>_SOURCE_PACKAGE and <prefix>_SOURCE_DIR, and the
# cache settings <prefix>_VERSION, <prefix>_ARCHIVE and <prefix>_KEYRING.
function(debian_source prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PACKAGE;VERSION_OF;FALLBACK_VERSION;HAS" "")
  set(package ${arg_PACKAGE})
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${arg_VERSION_OF}
                  OUTPUT_VARIABLE installed RESULT_VARIABLE dpkg_result ERROR_QUIET)
  if(NOT dpkg_result EQUAL 0 OR installed STREQUAL "")
    set(installed ${arg_FALLBACK_VERSION})
  endif()
  set(${prefix}_VERSION ${installed} CACHE STRING
      "The version of Debian's ${package} source package that is built for Windows")
  set(${prefix}_ARCHIVE "http://deb.debian.org/debian bookworm main" CACHE STRING
      "The Debian archive, suite and component ${package}'s source package comes from")
  set(${prefix}_KEYRING /usr/share/keyrings/debian-archive-keyring.gpg CACHE FILEPATH
      "The keyring that signs that archive")
  set(version ${${prefix}_VERSION})
  set(archive ${${prefix}_ARCHIVE})
  set(keyring ${${prefix}_KEYRING})

  set(apt_dir ${CMAKE_BINARY_DIR}/${package}-apt)
  set(source_dir ${apt_dir}/${package}-${version})
  set(${prefix}_SOURCE_PACKAGE ${package} PARENT_SCOPE)
  set(${prefix}_SOURCE_DIR ${source_dir} PARENT_SCOPE)
  if(EXISTS ${source_dir}/${arg_HAS})
    return()
  endif()

  find_program(APT_GET apt-get REQUIRED)
  find_program(DPKG_SOURCE dpkg-source REQUIRED)
  file(REMOVE_RECURSE ${apt_dir})
  file(MAKE_DIRECTORY ${apt_dir}/lists/partial ${apt_dir}/cache/archives/partial
       ${apt_dir}/sources.list.d ${apt_dir}/preferences.d ${apt_dir}/work)
  file(WRITE ${apt_dir}/sources.list "deb-src [signed-by=${keyring}] ${archive}\n")
  set(apt_options
    -o Dir::Etc::SourceList=${apt_dir}/sources.list
    -o Dir::Etc::SourceParts=${apt_dir}/sources.list.d
    -o Dir::Etc::PreferencesParts=${apt_dir}/preferences.d
    -o Dir::State::Lists=${apt_dir}/lists
    -o Dir::Cache=${apt_dir}/cache
    -o APT::Sandbox::User=root
    -q)
  message(STATUS "Fetching Debian's source package ${package} ${version}")
  execute_process(COMMAND ${APT_GET} ${apt_options} update
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(result EQUAL 0)
    execute_process(COMMAND ${APT_GET} ${apt_options} source ${package}=${version}
                    WORKING_DIRECTORY ${apt_dir}/work RESULT_VARIABLE result OUTPUT_QUIET)
  endif()
  # dpkg-source unpacks into <package>-<upstream version>, beside the
  # files it unpacked from.
  file(GLOB unpacked LIST_DIRECTORIES true ${apt_dir}/work/${package}-*)
  list(FILTER unpacked EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT result EQUAL 0 OR NOT unpacked)
    message(FATAL_ERROR "apt-get source ${package}=${version} from "
                        "\"${archive}\" failed (${result}); see above")
  endif()
  file(RENAME ${unpacked} ${source_dir})
endfunction()
