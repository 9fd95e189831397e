# Names that <windows.h> makes macros must not be declared by platform/'s
# headers: a macro silently renames a function (GetEnvironmentVariable becomes
# GetEnvironmentVariableW in the back end, not in the program) or breaks a
# constant. A header may still declare such a constant under "#ifndef NAME",
# with the value Windows gives it.
#
#   cmake -DSOURCE_DIR=<tree> -DMACROS=<output of the compiler's -E -dM> [-DSTAMP=<file>]
#         -P CheckWindowsMacros.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${MACROS}" defines REGEX "^#define ")
set(macros "")
foreach(line IN LISTS defines)
    if(line MATCHES "^#define ([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND macros "${CMAKE_MATCH_1}")
    endif()
endforeach()
# Names the compiler and the C library define whatever the headers say.
list(REMOVE_ITEM macros _WIN32 _WIN64 WIN32 far near)

file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/*.h")
# The constants declared only where the macro is not defined: their uses are fine.
set(guarded "")
foreach(header IN LISTS headers)
    file(STRINGS "${SOURCE_DIR}/${header}" lines REGEX "^#ifndef [A-Za-z_0-9]+")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#ifndef ([A-Za-z_0-9]+).*" "\\1" name "${line}")
        list(APPEND guarded "${name}")
    endforeach()
endforeach()
set(clashes "")
foreach(header IN LISTS headers)
    file(READ "${SOURCE_DIR}/${header}" text)
    string(REGEX REPLACE "//[^\n]*" "" text "${text}") # comments do not count
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" words "${text}")
    list(REMOVE_DUPLICATES words)
    foreach(word IN LISTS words)
        if(word IN_LIST macros AND NOT word IN_LIST guarded)
            string(APPEND clashes "\n  ${header}: ${word}")
        endif()
    endforeach()
endforeach()
if(NOT clashes STREQUAL "")
    message(FATAL_ERROR "These names of platform/'s headers are macros of <windows.h>: rename "
                        "them, or declare a constant only where the macro is not defined:${clashes}")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
