# vcpkg's x64-windows, except that the converter's two libraries are linked in: the program
# writes vantrel-convert.exe into the temporary folder and runs it there, away from any DLL that
# lies beside the program.
set(VCPKG_TARGET_ARCHITECTURE x64)
set(VCPKG_CRT_LINKAGE dynamic)
set(VCPKG_LIBRARY_LINKAGE dynamic)
if(PORT MATCHES "^(jxrlib|libjpeg-turbo)$")
  set(VCPKG_LIBRARY_LINKAGE static)
endif()
