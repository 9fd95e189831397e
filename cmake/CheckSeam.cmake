# Keeps the program's own folders free of any window system and operating
# system: they reach the platform only through the headers of platform/, and
# those headers carry no Qt, X11, Wayland, POSIX-only or Windows type. The
# pure rules of layout/ know nothing of the frame that uses them.
#
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P CheckSeam.cmake
#
# Stops with a message naming each file and include that crosses the seam.
cmake_minimum_required(VERSION 3.25)

# Includes that belong to a back end: Qt (<QWidget>, <QtCore/...>), X11, XCB,
# Wayland, POSIX-only and Windows headers, and the back ends' own folders.
set(back_end_includes
    "<Q[A-Za-z]"
    "<X11/"
    "<xcb/"
    "<wayland-"
    "<(unistd|fcntl|dirent|dlfcn|pthread|poll|termios|pwd|grp|elf|link)\\.h>"
    "<(sys|arpa|netinet)/"
    "<([Ww]indows|[Ww]indef|[Ww]inuser|[Ww]inbase|shellapi|shlobj|commctrl)\\.h>"
    "\"platform/(qt|posix|win32)/")

# The program's folders, and the interface headers of platform/.
set(program_globs app/*.cpp app/*.h UnitFrame/*.cpp UnitFrame/*.h layout/*.cpp layout/*.h
                  UnitFrameAboutBox/*.cpp UnitFrameAboutBox/*.h fit/*.cpp fit/*.h platform/*.h)

set(crossings "")
list(TRANSFORM program_globs PREPEND "${SOURCE_DIR}/")
file(GLOB files RELATIVE "${SOURCE_DIR}" ${program_globs})
foreach(file IN LISTS files)
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    set(forbidden ${back_end_includes})
    if(file MATCHES "^layout/")
        list(APPEND forbidden "\"UnitFrame/" "\"UnitFrameAboutBox/" "\"app/")
    endif()
    foreach(line IN LISTS includes)
        foreach(pattern IN LISTS forbidden)
            if(line MATCHES "include[ \t]*${pattern}")
                string(STRIP "${line}" line)
                string(APPEND crossings "\n  ${file}: ${line}")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()

if(NOT crossings STREQUAL "")
    message(FATAL_ERROR
        "These includes cross the platform seam: the program's folders reach the window "
        "system and the operating system only through platform/'s own headers, and layout/ "
        "holds rules that know nothing of the frame:${crossings}")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
