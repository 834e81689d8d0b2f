# Warnings for our own sources only: JUCE's module files trip GCC 12's false
# -Wdangling-pointer warnings, so flags are applied per source file, never per target.
set(KX_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)

function(kx_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${KX_WARNING_FLAGS}")
endfunction()

# Every subsystem folder compiles all of its .cpp files into the shared library.
function(kx_add_folder_sources target)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(folder_sources)
        kx_sources(${target} ${folder_sources})
    endif()
endfunction()
