# Keeps the program's own folders free of any window system and operating
# system: they reach the platform only through the headers of platform/, and
# those headers, and the portable sources beside them, carry no Qt, X11,
# Wayland, POSIX-only or Windows type. The pure rules of layout/ know nothing
# of the frame that uses them. Each back end keeps to its own: POSIX headers
# only in platform/posix/ and platform/qt/, Windows headers only in
# platform/win32/, Qt only in platform/qt/. Inside the Qt back end each
# window system has a folder of its own (platform/qt/x11/, platform/qt/wayland/):
# only those include a window system's headers, the back end's own files
# include nothing of them (they reach them through platform/qt/WindowSystem.h),
# and no window system's folder includes another's.
#
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P CheckSeam.cmake
#
# Stops with a message naming each file and include that crosses the seam.
cmake_minimum_required(VERSION 3.25)

# Includes that belong to one back end or another.
set(qt_includes "<Q[A-Za-z]")
set(window_system_includes "<X11/" "<xcb/" "<wayland-")
set(posix_includes
    "<(unistd|fcntl|dirent|dlfcn|pthread|poll|termios|pwd|grp|elf|link)\\.h>"
    "<(sys|arpa|netinet)/")
set(windows_includes
    "<([Ww]indows|[Ww]indef|[Ww]inuser|[Ww]inbase|[Ww]ingdi|[Ww]innls|[Ww]inver|shellapi|shlobj|shlwapi|commctrl|commdlg|dwmapi|io|direct)\\.h>")

# The program's folders, the interface headers and portable sources of
# platform/, and what both back ends share (platform/common/): beside the
# allow-list below, the includes named here are reported by their kind.
set(program_globs app/*.cpp app/*.h UnitFrame/*.cpp UnitFrame/*.h layout/*.cpp layout/*.h
                  UnitFrameAboutBox/*.cpp UnitFrameAboutBox/*.h fit/*.cpp fit/*.h platform/*.h
                  platform/*.cpp platform/common/*.cpp platform/common/*.h)
# The program's folders are held to an allow-list instead: the C++ standard
# library's headers, and our own headers named from the tree's top (no "../",
# nothing of a back end). Whatever else an operating system ships, POSIX's
# <sched.h> or mingw's <unistd.h>, is a crossing without being listed.
set(standard_headers
    algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono
    cinttypes climits clocale cmath compare complex concepts condition_variable coroutine
    csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    deque exception execution filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue random ranges
    ratio regex scoped_allocator set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
    vector version)
list(JOIN standard_headers "|" standard_alternatives)
set(program_allowed
    "<(${standard_alternatives})>"
    # Our own folders; platform/ only its interface headers and what both
    # back ends share.
    "\"(app|UnitFrame|UnitFrameAboutBox|layout|fit)/[A-Za-z0-9_]+\\.(h|cpp)\""
    "\"platform/(common/)?[A-Za-z0-9_]+\\.h\""
    # Made by the build from the project's settings.
    "\"ProgramSettings\\.h\"")
# The back ends.
set(posix_globs platform/posix/*.cpp platform/posix/*.h)
set(posix_forbidden ${qt_includes} ${window_system_includes} ${windows_includes}
                    "\"platform/(qt|win32)/")
set(win32_globs platform/win32/*.cpp platform/win32/*.h)
set(win32_forbidden ${qt_includes} ${window_system_includes} ${posix_includes}
                    "\"platform/(qt|posix)/")
set(qt_globs platform/qt/*.cpp platform/qt/*.h)
set(qt_forbidden ${windows_includes} "\"platform/win32/")
# The Qt back end's own files, beside the folders of its window systems.
set(qt_own_forbidden ${window_system_includes} "\"platform/qt/[A-Za-z0-9_]+/")

set(crossings "")
foreach(area program posix win32 qt)
    set(globs ${${area}_globs})
    list(TRANSFORM globs PREPEND "${SOURCE_DIR}/")
    if(area STREQUAL "program")
        file(GLOB files RELATIVE "${SOURCE_DIR}" ${globs})
    else()
        # A back end's subfolders (platform/qt/wayland/) are its own too.
        file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${globs})
    endif()
    foreach(file IN LISTS files)
        file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
        set(forbidden ${${area}_forbidden})
        if(file MATCHES "^layout/")
            list(APPEND forbidden "\"UnitFrame/" "\"UnitFrameAboutBox/" "\"app/")
        endif()
        set(room "")
        if(file MATCHES "^platform/qt/[^/]+$")
            list(APPEND forbidden ${qt_own_forbidden})
        elseif(file MATCHES "^platform/qt/([^/]+)/")
            set(room "${CMAKE_MATCH_1}")
        endif()
        foreach(line IN LISTS includes)
            if(area STREQUAL "program")
                set(known FALSE)
                foreach(pattern IN LISTS program_allowed)
                    if(line MATCHES "include[ \t]*${pattern}")
                        set(known TRUE)
                        break()
                    endif()
                endforeach()
                if(NOT known)
                    string(STRIP "${line}" line)
                    string(APPEND crossings "\n  ${file}: ${line}")
                    continue()
                endif()
            endif()
            set(crossed FALSE)
            foreach(pattern IN LISTS forbidden)
                if(line MATCHES "include[ \t]*${pattern}")
                    set(crossed TRUE)
                    break()
                endif()
            endforeach()
            # A window system's folder includes no other's.
            if(NOT room STREQUAL "" AND line MATCHES "include[ \t]*\"platform/qt/([^/\"]+)/"
               AND NOT CMAKE_MATCH_1 STREQUAL room)
                set(crossed TRUE)
            endif()
            if(crossed)
                string(STRIP "${line}" line)
                string(APPEND crossings "\n  ${file}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(NOT crossings STREQUAL "")
    message(FATAL_ERROR
        "These includes cross the platform seam: the program's folders reach the window "
        "system and the operating system only through platform/'s own headers, layout/ "
        "holds rules that know nothing of the frame, and each back end keeps its system's "
        "headers to itself (POSIX in platform/posix/ and platform/qt/, Windows in "
        "platform/win32/, Qt in platform/qt/, a window system's in its folder of "
        "platform/qt/, which no other file of platform/qt/ includes):${crossings}")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
