# One static library per source folder. Each library sees only its own headers and those of the
# libraries it links: the folder is exposed through an include root of its own in the build tree
# (<build>/include/<folder>/<folder> -> src/<folder>), so an include against the arrows, such as
# model including compute, fails to build.
#
# Example: rovorad_add_library(compute DEPENDS rovorad_model) builds rovorad_compute from
# src/compute/*.cpp; its sources and its dependents include "compute/X.h" and "model/Y.h".
function(rovorad_add_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    set(root ${PROJECT_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    if(NOT EXISTS ${root}/${folder})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(rovorad_${folder} STATIC ${sources})
    # Position-independent, so that a shared module (the Python extension) can link the core.
    set_target_properties(rovorad_${folder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(rovorad_${folder} PUBLIC ${root})
    target_link_libraries(rovorad_${folder} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# What every program of the project gets on Windows: the manifest that makes UTF-8 the code page
# of the narrow-character calls (file names from the command line), and, with the static runtime,
# no DLL beside the system's. Nothing elsewhere.
#
# Example: add_executable(rovorad tool/main.cpp) then rovorad_program(rovorad).
function(rovorad_program target)
    if(WIN32)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/windows/manifest.rc)
    endif()
endfunction()
