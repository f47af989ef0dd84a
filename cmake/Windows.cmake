# Installing on Windows and the packages CPack makes there: a zip and an NSIS installer (64-bit,
# Unicode) with Start menu entries and an uninstaller, of the command line alone or of the
# desktop program with it. Included by cmake/Install.cmake when building for Windows.
install(TARGETS rovorad RUNTIME DESTINATION .)
if(TARGET rovorad-plot)
    install(TARGETS rovorad-plot RUNTIME DESTINATION .)
endif()
# The help pages (and the compiled help file where chmcmd made one): the window shows them, and
# they describe the arrays and the file format for users of the command line too.
install(FILES ${ROVORAD_HELP_PAGE_FILES} DESTINATION help)
install(FILES ${ROVORAD_PROGRAM_DIR}/RovoradIDE.chm DESTINATION . OPTIONAL)

if(TARGET rovoradide)
    install(TARGETS rovoradide RUNTIME DESTINATION .)

    # Qt's DLLs, and the plugins Qt loads from the program's folder: the Windows platform, the
    # offscreen one (rovorad-plot draws without a window) and the native styles. Qt's imported
    # targets belong to the folders that found them: find them again here.
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
    find_package(Qt6 QUIET COMPONENTS Svg)
    foreach(module Core Gui Widgets Svg)
        if(TARGET Qt6::${module})
            install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
        endif()
    endforeach()
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
    if(NOT qt_core_dll)
        get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
    endif()
    get_filename_component(qt_prefix ${qt_core_dll} DIRECTORY)
    get_filename_component(qt_prefix ${qt_prefix} DIRECTORY)
    foreach(plugin platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll
                   styles/qwindowsvistastyle.dll imageformats/qsvg.dll iconengines/qsvgicon.dll)
        if(EXISTS ${qt_prefix}/plugins/${plugin})
            get_filename_component(plugin_folder ${plugin} DIRECTORY)
            install(FILES ${qt_prefix}/plugins/${plugin} DESTINATION ${plugin_folder})
        endif()
    endforeach()

    # The compiler's runtime DLLs that Qt and the programs share.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                    OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                    OUTPUT_VARIABLE gcc_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(ROVORAD_WINPTHREAD_DLL libwinpthread-1.dll
              PATHS /usr/${ROVORAD_MINGW_TRIPLET}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    foreach(dll ${stdcxx_dll} ${gcc_dll} ${ROVORAD_WINPTHREAD_DLL})
        if(IS_ABSOLUTE ${dll} AND EXISTS ${dll})
            install(FILES ${dll} DESTINATION .)
        endif()
    endforeach()
endif()

set(CPACK_PACKAGE_VENDOR "RovoradIDE developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Designs the measurement sequences of multi-electrode resistivity surveys")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_GENERATOR ZIP NSIS64)
if(TARGET rovoradide)
    set(CPACK_PACKAGE_NAME rovoradide)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY RovoradIDE)
    set(CPACK_NSIS_DISPLAY_NAME RovoradIDE)
    # The window in the Start menu (rovoradide.exe, shown as RovoradIDE).
    set(CPACK_PACKAGE_EXECUTABLES rovoradide RovoradIDE)
else()
    # The command line alone, in a folder of its own: uninstalling one package never takes the
    # other's files.
    set(CPACK_PACKAGE_NAME rovorad)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "RovoradIDE command line")
    set(CPACK_NSIS_DISPLAY_NAME "RovoradIDE command line")
endif()
# The programs without their debugging information: a fraction of the size.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win64)

# The installer: 64-bit and Unicode, into Program Files, with the window and its help in the
# Start menu and an uninstaller (CPack's template writes it and its entry in Apps & features).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME ${CPACK_NSIS_DISPLAY_NAME})
if(TARGET rovoradide)
    set(CPACK_NSIS_INSTALLED_ICON_NAME rovoradide.exe)
endif()
set(CPACK_NSIS_MENU_LINKS "help/index.html" "RovoradIDE help")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(CPack)
