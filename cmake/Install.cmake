# Installing like a Linux program, and the Debian package built by CPack.
#   <prefix>/bin/rovorad                        the command line
#   <prefix>/bin/rovorad-plot                   its plot verb, beside it (Qt, without a display)
#   <prefix>/bin/rovoradide -> ../lib/rovoradide/rovoradide
#   <prefix>/lib/rovoradide/                    the desktop program with its help file beside it
#                                               (the window opens the help from its own folder)
#   <prefix>/share/doc/rovoradide/html/         the help pages
#   <prefix>/share/applications/rovoradide.desktop, the icon in share/icons/hicolor/<size>/apps
#   <prefix>/share/man/man1/rovorad.1.gz          checked against the command line's help
#   <prefix>/share/doc/rovoradide/copyright, changelog.gz
# On Windows (cmake/mingw-w64.cmake) the layout is one folder, as Windows programs are installed:
#   rovorad.exe, rovorad-plot.exe, rovoradide.exe   the programs
#   help/                                           the help pages (the window looks beside it)
#   Qt's and the compiler's runtime DLLs, platforms/ and styles/ (Qt's plugins), desktop only
# packed by CPack as a zip and, with the desktop program, an NSIS installer (cmake/Windows.cmake).
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
    return()
endif()

include(GNUInstallDirs)

set(ROVORAD_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/docs/packaging)

install(TARGETS rovorad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET rovorad-plot)
    install(TARGETS rovorad-plot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Who answers for the package; a packager building for others sets an address of their own.
set(ROVORAD_MAINTAINER "RovoradIDE developers <maintainers@rovoradide.org>" CACHE STRING
    "The Debian package's maintainer: name <address>")

# Debian wants the manual page and the changelog compressed with gzip -9n (no name, no time, so
# that two builds give the same bytes).
find_program(ROVORAD_GZIP gzip REQUIRED)
set(ROVORAD_DEB_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
string(TIMESTAMP ROVORAD_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${ROVORAD_PACKAGING_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
# rovorad-plot takes rovorad's plot options: its page is rovorad's.
set(packaging_gz)
foreach(page rovorad.1 rovorad-plot.1 rovoradide.1)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.gz
        COMMAND ${ROVORAD_GZIP} -9nc ${ROVORAD_PACKAGING_DIR}/${page} >
                ${CMAKE_BINARY_DIR}/packaging/${page}.gz
        DEPENDS ${ROVORAD_PACKAGING_DIR}/${page}
        VERBATIM)
    list(APPEND packaging_gz ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
endforeach()
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${ROVORAD_GZIP} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog >
            ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(rovorad_packaging_docs ALL
    DEPENDS ${packaging_gz} ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMENT "Compressing the manual pages and the changelog")
install(FILES ${CMAKE_BINARY_DIR}/packaging/rovorad.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET rovorad-plot)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/rovorad-plot.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET rovoradide)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/rovoradide.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${ROVORAD_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/rovoradide)

if(TARGET rovoradide)
    set(ROVORAD_IDE_DIR ${CMAKE_INSTALL_LIBDIR}/rovoradide)
    install(TARGETS rovoradide RUNTIME DESTINATION ${ROVORAD_IDE_DIR})
    file(RELATIVE_PATH ide_from_bin /${CMAKE_INSTALL_BINDIR} /${ROVORAD_IDE_DIR}/rovoradide)
    file(CREATE_LINK ${ide_from_bin} ${CMAKE_BINARY_DIR}/rovoradide-link SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/rovoradide-link DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME rovoradide)
    install(FILES ${ROVORAD_PROGRAM_DIR}/RovoradIDE.chm DESTINATION ${ROVORAD_IDE_DIR} OPTIONAL)
    file(GLOB help_pages ${PROJECT_SOURCE_DIR}/docs/help/*.html ${PROJECT_SOURCE_DIR}/docs/help/*.css
        ${PROJECT_SOURCE_DIR}/docs/help/RovoradIDE.hhc)
    install(FILES ${help_pages} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/rovoradide/html)
    install(FILES ${ROVORAD_PACKAGING_DIR}/rovoradide.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

# The Python module installs itself (python/CMakeLists.txt) into lib/python3/dist-packages.

set(CPACK_PACKAGE_NAME rovoradide)
set(CPACK_PACKAGE_VENDOR "RovoradIDE developers")
set(CPACK_PACKAGE_CONTACT "${ROVORAD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design multi-electrode resistivity survey sequences")
# The extended description: what the package holds, for apt show and the package managers.
# CPack puts the summary in front as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "RovoradIDE computes the measurement sequences (lists of quadripoles: two
current and two potential electrodes each) of multi-electrode resistivity
surveys for surface lines and grids and for boreholes, with the classic
arrays (Wenner, Schlumberger, dipole-dipole, pole-dipole, pole-pole and
more), and reorders them so that a multi-channel instrument needs few
current injections.
.
The package holds the desktop program rovoradide, the command line rovorad
(compute, convert, schedule, stats, positions and plot verbs) and the
Python module rovorad. Sequences are exchanged with other programs in the
pyGIMLi unified data format, R2 and R3t protocol files and CSV.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Programs and the Python module without their debug symbols, which stay in the build tree.
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the Debian runtime packages the programs link (Qt, the C++ library).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin at run time, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The Python module is loaded by Debian's python3 and hands out NumPy arrays.
# The module is built for one CPython version (its file name says which): the package needs that
# very version.
if(ROVORAD_WITH_PYTHON)
    set(python_now ${ROVORAD_PYTHON_VERSION_MAJOR}.${ROVORAD_PYTHON_VERSION_MINOR})
    math(EXPR python_next "${ROVORAD_PYTHON_VERSION_MINOR} + 1")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
           ", python3 (>= ${python_now}), python3 (<< ${ROVORAD_PYTHON_VERSION_MAJOR}.${python_next})"
           ", python3-numpy")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
