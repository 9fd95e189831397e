# The program file must not import the DLLs it loads when they are first
# needed (the shell, the common dialogs, the common controls): imported, they
# would be loaded and initialised with the program, before its first frame.
#
#   cmake -DOBJDUMP=<objdump of the toolchain> -DPROGRAM=<velframe.exe> -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)

set(loaded_when_needed shell32.dll comdlg32.dll comctl32.dll)

execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE dump
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
if(NOT names)
    message(FATAL_ERROR "${PROGRAM} lists no imported DLL: not a program file?")
endif()
set(imported "")
set(wrong "")
foreach(entry IN LISTS names)
    string(REGEX REPLACE "DLL Name: *" "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    list(APPEND imported "${dll}")
    if(dll IN_LIST loaded_when_needed)
        list(APPEND wrong "${dll}")
    endif()
endforeach()
if(wrong)
    list(JOIN wrong ", " wrong)
    message(FATAL_ERROR "${PROGRAM} imports ${wrong}, which it should load only when first "
                        "needed (imports: ${imported})")
endif()
message(STATUS "imports: ${imported}")
