# Warnings for our own sources only: JUCE's module files trip GCC 12's false
# -Wdangling-pointer warnings, so targets get the flags and the module files are silenced.
# (Flags on single sources would keep them out of the batched "unity" compiles.)
# In a batched build each file is included into the batch like a header, which makes GCC warn
# about test fixtures in unnamed namespaces (-Wsubobject-linkage); that warning means nothing here.
set(KX_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-subobject-linkage)

function(kx_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE ${KX_WARNING_FLAGS})
endfunction()

# Every subsystem folder compiles all of its .cpp files into the shared library.
function(kx_add_folder_sources target)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(folder_sources)
        kx_sources(${target} ${folder_sources})
    endif()
endfunction()
