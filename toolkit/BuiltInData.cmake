# toolkit_add_built_in_data(TARGET NAME FILE) builds FILE into the executable
# TARGET, for toolkit::builtInData(NAME) to return: an RCDATA resource of the
# program file on Windows, bytes linked in elsewhere. FILE may be made by the
# build; it is read again whenever it changes.

function(toolkit_add_built_in_data target name file)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/built_in_data/${target})
  if(TOOLKIT_BACKEND STREQUAL "Win32")
    # Resources of several scripts are merged by the linker into one tree.
    set(source ${dir}/${name}.rc)
    file(CONFIGURE OUTPUT ${source} CONTENT "LANGUAGE 0, 0\n${name} RCDATA \"${file}\"\n")
  else()
    set(source ${dir}/${name}.cpp)
    string(MAKE_C_IDENTIFIER "built_in_${target}_${name}" BUILT_IN_SYMBOL)
    set(BUILT_IN_NAME ${name})
    set(BUILT_IN_FILE ${file})
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/built_in_data.cpp.in ${source} @ONLY)
  endif()
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${source})
endfunction()
