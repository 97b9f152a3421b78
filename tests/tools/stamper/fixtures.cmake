# Small Windows programs for the stamper's tests, built with the mingw-w64
# compiler and resource compiler given, into dir:
#   fixture.exe                 the template: stripped, icon, manifest, version
#                               block, base relocations, a list (and OTHER data)
#   fixture-merged.exe          the same with the list from a script of its own,
#                               as the program is built
#   fixture-relisted.exe, fixture-merged-relisted.exe
#                               the same two linked with other-list.bin
#   fixture-no-relocations.exe  the resources last
#   fixture-unstripped.exe      symbols and DWARF sections after the resources
#   fixture-no-list.exe, fixture-list-without-magic.exe, fixture-several-lists.exe
# Each is linked without a time stamp, so that two links differ only where
# their resources do. Sets STAMPER_FIXTURES to the files, for a target to
# depend on.
function(add_stamper_fixtures dir cxx rc)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(source ${PROJECT_SOURCE_DIR}/tests/tools/stamper/fixture)
  set(icon ${dir}/fixture.ico)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_icon.py --ico ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py
    VERBATIM)
  # A list of some 300 KB, more than the section's slack and many pages.
  string(REPEAT "另一份名单 another list " 10000 other)
  file(CONFIGURE OUTPUT ${dir}/other-list.bin CONTENT "CJCXLIST${other}")

  # name | the main script's definitions | the list script's, if any | link flags
  set(variants
    "fixture|-DLIST||-s"
    "fixture-relisted|-DLIST -DOTHER_LIST||-s"
    "fixture-merged|-DNO_LIST|-DLIST|-s"
    "fixture-merged-relisted|-DNO_LIST|-DOTHER_LIST|-s"
    "fixture-no-relocations|-DLIST||-s -Wl,--disable-reloc-section -Wl,--disable-dynamicbase"
    "fixture-unstripped|-DLIST||"
    "fixture-no-list|-DNO_LIST||-s"
    "fixture-list-without-magic|-DLIST_WITHOUT_MAGIC||-s"
    "fixture-several-lists|-DSEVERAL_LISTS||-s")
  set(outputs)
  foreach(variant IN LISTS variants)
    string(REPLACE "|" ";" fields "${variant}")
    list(GET fields 0 name)
    list(GET fields 1 defines)
    list(GET fields 2 list_defines)
    list(GET fields 3 flags)
    separate_arguments(defines UNIX_COMMAND "${defines}")
    separate_arguments(list_defines UNIX_COMMAND "${list_defines}")
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(objects ${dir}/${name}.res.o)
    set(list_script)
    if(list_defines)
      list(APPEND objects ${dir}/${name}-list.res.o)
      set(list_script COMMAND ${rc} ${list_defines} -I ${dir} ${source}/list.rc -O coff
                              -o ${dir}/${name}-list.res.o)
    endif()
    add_custom_command(OUTPUT ${dir}/${name}.exe
      COMMAND ${rc} ${defines} -I ${dir} -I ${source} ${source}/fixture.rc -O coff
              -o ${dir}/${name}.res.o
      ${list_script}
      COMMAND ${cxx} -O2 -mwindows ${source}/program.cpp ${objects} -o ${dir}/${name}.exe
              -Wl,--no-insert-timestamp ${flags}
      DEPENDS ${source}/program.cpp ${source}/fixture.rc ${source}/list.rc
              ${source}/fixture.manifest ${icon} ${dir}/other-list.bin
      COMMENT "Building the stamper's fixture ${name}.exe"
      VERBATIM)
    list(APPEND outputs ${dir}/${name}.exe)
  endforeach()
  set(STAMPER_FIXTURES ${outputs} PARENT_SCOPE)
endfunction()
