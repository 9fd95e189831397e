option(VELFRAME_WERROR "Treat compiler warnings as errors (CI builds)" OFF)

function(velframe_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VELFRAME_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # mingw-w64's GCC 12 warns of an overlap in "text" + std::string at -O2
    # that cannot happen (GCC bug 105329).
    if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
       AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()
