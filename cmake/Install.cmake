# Installing like a Linux program, and the Debian package built by CPack.
#   <prefix>/bin/rovorad                        the command line
#   <prefix>/bin/rovorad-plot                   its plot verb, beside it (Qt, without a display)
#   <prefix>/bin/rovoradide -> ../lib/rovoradide/rovoradide
#   <prefix>/lib/rovoradide/                    the desktop program with its help file beside it
#                                               (the window opens the help from its own folder)
#   <prefix>/share/doc/rovoradide/html/         the help pages
#   <prefix>/share/applications/rovoradide.desktop, the icon in share/icons/hicolor/<size>/apps
#   <prefix>/share/man/man1/rovorad.1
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
install(FILES ${ROVORAD_PACKAGING_DIR}/rovorad.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
set(CPACK_PACKAGE_CONTACT "RovoradIDE developers <rovoradide@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Designs the measurement sequences of multi-electrode resistivity surveys")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# dpkg-shlibdeps finds the Debian runtime packages the programs link (Qt, the C++ library).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin at run time, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The Python module is loaded by Debian's python3 and hands out NumPy arrays.
if(ROVORAD_WITH_PYTHON)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", python3, python3-numpy")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
