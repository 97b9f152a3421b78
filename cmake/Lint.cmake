# cmake --build <dir> --target format rewrites the C++ sources in the house
# style; --target lint checks them against it without writing, and checks
# the Python (pyflakes3) and the shell scripts (shellcheck).

file(GLOB_RECURSE format_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/app/*.[ch]* ${PROJECT_SOURCE_DIR}/bench/*.[ch]*
     ${PROJECT_SOURCE_DIR}/candidates/*.[ch]* ${PROJECT_SOURCE_DIR}/tests/*.[ch]*
     ${PROJECT_SOURCE_DIR}/toolkit/*.[ch]* ${PROJECT_SOURCE_DIR}/tools/*.[ch]*)
list(FILTER format_sources INCLUDE REGEX "\\.(cpp|h)$")

file(GLOB_RECURSE python_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/app/*.py ${PROJECT_SOURCE_DIR}/bench/*.py
     ${PROJECT_SOURCE_DIR}/packaging/*.py ${PROJECT_SOURCE_DIR}/scripts/*.py
     ${PROJECT_SOURCE_DIR}/testing/*.py ${PROJECT_SOURCE_DIR}/tests/*.py
     ${PROJECT_SOURCE_DIR}/tools/*.py)
file(GLOB shell_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/*.sh)
list(APPEND shell_scripts ${PROJECT_SOURCE_DIR}/.ci/run)

find_program(CLANG_FORMAT clang-format)
find_program(PYFLAKES pyflakes3)
find_program(SHELLCHECK shellcheck)

if(CLANG_FORMAT)
  add_custom_target(format COMMAND ${CLANG_FORMAT} -i ${format_sources} VERBATIM)
endif()

# One target a checker, so that a run with -k 0 reports every kind of fault
# at once; a missing checker is a fault too, since scripts/deps.sh installs
# all three.
function(add_lint name tool program)
  if(program)
    add_custom_target(${name} COMMAND ${program} ${ARGN}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      COMMENT "Checking with ${tool}" VERBATIM)
  else()
    add_custom_target(${name}
                      COMMAND ${CMAKE_COMMAND} -E echo "${name} needs ${tool}: run scripts/deps.sh"
                      COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
  endif()
endfunction()
add_lint(lint-format clang-format "${CLANG_FORMAT}" --dry-run --Werror ${format_sources})
add_lint(lint-python pyflakes3 "${PYFLAKES}" ${python_sources})
add_lint(lint-shell shellcheck "${SHELLCHECK}" ${shell_scripts})
add_custom_target(lint DEPENDS lint-format lint-python lint-shell)
