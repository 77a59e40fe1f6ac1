# Man pages, the licence and the Debian package.

# The pages are made from each program's --help at build time, so they cannot drift from it.
# A cross build cannot run its programs and goes without them.
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  set(man_pages)
  foreach(page "vantrel|convert JPEG XR images into JPEG files in batches, in a window"
               "vantrel-convert|convert one JPEG XR image into a JPEG")
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 name)
    list(GET page 1 summary)
    add_custom_command(
      OUTPUT ${man_dir}/${name}.1.gz
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py
              $<TARGET_FILE:${name}> ${name} 1 ${summary} ${man_dir}/${name}.1.gz
      DEPENDS ${name} ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py
      COMMENT "Making the ${name}(1) man page from ${name} --help"
      VERBATIM)
    list(APPEND man_pages ${man_dir}/${name}.1.gz)
  endforeach()
  add_custom_target(vantrel_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Where Debian keeps a package's licence, in its machine-readable form.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]*\n\n" "" license_body "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license_body "${license_body}")
# jxrlib's own licence, from the sources it was built from, without its copyright line.
file(READ ${VANTREL_JXRLIB_LICENSE_FILE} jxrlib_license_text)
string(REGEX REPLACE "^(BSD 2-Clause License\n\n)?Copyright[^\n]*\n(All rights reserved\.\n)?\n*" "" jxrlib_license_body "${jxrlib_license_text}")
string(STRIP "${jxrlib_license_body}" jxrlib_license_body)
string(REGEX REPLACE "\n\n" "\n.\n" jxrlib_license_body "${jxrlib_license_body}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" jxrlib_license_body "${jxrlib_license_body}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vantrel

Files: *
Copyright: 2026 the Vantrel developers
License: Expat
 ${license_body}

Files: jxrlib (linked into vantrel-convert)
Copyright: Microsoft Corp.
License: BSD-2-Clause
 ${jxrlib_license_body}")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)

# Debian's changelog, compressed as Debian compresses it: no name and no time stamp in the
# header, so the same text gives the same bytes.
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
  configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND Python3::Interpreter -c
            "import gzip,sys; open(sys.argv[2],'wb').write(gzip.compress(open(sys.argv[1],'rb').read(),9,mtime=0))"
            ${CMAKE_BINARY_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/changelog
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(vantrel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
endif()

# cpack -G DEB in the build folder makes vantrel_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "the Vantrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter from JPEG XR to JPEG")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Vantrel developers <${VANTREL_SUPPORT_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTREL_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vantrel converts JPEG XR images (.jxr, .wdp, .hdp) into JPEG files, many at
a time, in a window: gather the pictures with a file dialog, a folder scan or
by dropping them, pick a quality and an output folder, and start. HDR pictures
are tone-mapped; orientation and metadata are kept.
.
The command-line converter vantrel-convert, which does the work, is included.
Vantrel is free software under the MIT licence.")
# The shared libraries name the rest. The window asks for Arial, which Liberation Sans stands
# in for, and cannot open without a platform plugin, which Qt's library only recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
