# One interface target carries the warning flags so every target of ours agrees on them.
add_library(vantrel_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(vantrel_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference
    -Wimplicit-fallthrough -Wformat=2)
  # C sources (the jxrlib glue shims) get the portable subset.
  target_compile_options(vantrel_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:C>:-Wno-old-style-cast -Wno-non-virtual-dtor -Wno-overloaded-virtual>)
elseif(MSVC)
  target_compile_options(vantrel_warnings INTERFACE /W4 /permissive-)
endif()
