# The hardening Debian builds its packages with: position-independent executables, stack
# protector, fortified C library calls, read-only relocations bound at start-up. Everything we
# compile gets it, jxrlib included. Sanitizer and fuzz builds bring their own instrumentation.
if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  if(NOT VANTREL_SANITIZE AND NOT VANTREL_FUZZ)
    # Needs optimisation to take effect; a Debug build goes without.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
