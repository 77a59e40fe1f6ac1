# vcpkg's x64-windows, except that the converter's libjpeg-turbo is linked in (jxrlib is built
# by the project itself, patched): the program
# writes vantrel-convert.exe into the temporary folder and runs it there, away from any DLL that
# lies beside the program.
set(VCPKG_TARGET_ARCHITECTURE x64)
set(VCPKG_CRT_LINKAGE dynamic)
set(VCPKG_LIBRARY_LINKAGE dynamic)
if(PORT STREQUAL "libjpeg-turbo")
  set(VCPKG_LIBRARY_LINKAGE static)
endif()
