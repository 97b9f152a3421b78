# Small Windows programs for the stamper's tests, built with the mingw-w64
# compiler and resource compiler given, into dir:
#   fixture.exe                 the template: stripped, icon, manifest, version
#                               block, base relocations, a list (and OTHER data)
#   fixture-no-relocations.exe  the same with the resources last
#   fixture-unstripped.exe      symbols and DWARF sections after the resources
#   fixture-no-list.exe, fixture-list-without-magic.exe, fixture-several-lists.exe
# Sets STAMPER_FIXTURES to the files, for a target to depend on.
function(add_stamper_fixtures dir cxx rc)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(source ${PROJECT_SOURCE_DIR}/tests/tools/stamper/fixture)
  set(icon ${dir}/fixture.ico)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_icon.py --ico ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py
    VERBATIM)
  set(variants
    "fixture|-DLIST|-s"
    "fixture-no-relocations|-DLIST|-s -Wl,--disable-reloc-section -Wl,--disable-dynamicbase"
    "fixture-unstripped|-DLIST|"
    "fixture-no-list|-DNO_LIST|-s"
    "fixture-list-without-magic|-DLIST_WITHOUT_MAGIC|-s"
    "fixture-several-lists|-DSEVERAL_LISTS|-s")
  set(outputs)
  foreach(variant IN LISTS variants)
    string(REPLACE "|" ";" fields "${variant}")
    list(GET fields 0 name)
    list(GET fields 1 define)
    list(GET fields 2 flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    add_custom_command(OUTPUT ${dir}/${name}.exe
      COMMAND ${rc} ${define} -I ${dir} -I ${source} ${source}/fixture.rc -O coff
              -o ${dir}/${name}.res.o
      COMMAND ${cxx} -O2 -mwindows ${source}/program.cpp ${dir}/${name}.res.o
              -o ${dir}/${name}.exe ${flags}
      DEPENDS ${source}/program.cpp ${source}/fixture.rc ${source}/fixture.manifest ${icon}
      COMMENT "Building the stamper's fixture ${name}.exe"
      VERBATIM)
    list(APPEND outputs ${dir}/${name}.exe)
  endforeach()
  set(STAMPER_FIXTURES ${outputs} PARENT_SCOPE)
endfunction()
