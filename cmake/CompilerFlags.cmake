# Every target of ours links project_options, so flags live in one place.
add_library(project_options INTERFACE)

target_compile_options(project_options INTERFACE
  -Wall -Wextra -pedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
  -Wshadow -Wconversion -Wsign-conversion
  # Designs are written with designated initialisers that leave the members
  # with defaults out, which is what the defaults are for.
  -Wno-missing-field-initializers)
# Off by default, so that a user's newer compiler with a new warning still
# builds the program; the test command turns it on.
if(WARNINGS_AS_ERRORS)
  target_compile_options(project_options INTERFACE -Werror)
endif()

if(ENABLE_SANITIZERS)
  # libstdc++'s own checks too (a span or a string indexed out of range), which
  # the sanitizers see only where memory outside an object is touched.
  target_compile_definitions(project_options INTERFACE _GLIBCXX_ASSERTIONS)
  target_compile_options(project_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

if(ENABLE_FUZZING)
  target_compile_options(project_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
