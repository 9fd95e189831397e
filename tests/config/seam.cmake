# The seam check passes on this tree and stops, naming the file and the
# include, on a tree where each kind of crossing is planted once.
#
#   cmake -DSOURCE_DIR=... -DSCRATCH_DIR=... -P seam.cmake
cmake_minimum_required(VERSION 3.25)

set(check "${SOURCE_DIR}/cmake/CheckSeam.cmake")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${SOURCE_DIR}" -P "${check}"
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the source tree crosses the seam:\n${err}")
endif()

# One crossing a line; each must be named in the report. A standard header
# and an interface header of platform/ are fine.
set(planted
    "UnitFrame/a.cpp|#include <QWidget>"
    "UnitFrame/b.h|#  include <QtCore/QString>"
    "app/c.cpp|#include <X11/Xlib.h>"
    "fit/d.cpp|#include <xcb/xcb.h>"
    "UnitFrameAboutBox/e.cpp|#include <wayland-client.h>"
    "layout/f.cpp|#include <unistd.h>"
    "layout/g.cpp|#include <sys/stat.h>"
    "platform/h.h|#include <windows.h>"
    "UnitFrame/i.cpp|#include \"platform/qt/Widgets.h\""
    "layout/j.cpp|#include \"UnitFrame/UnitFrame.h\""
    "platform/k.cpp|#include <fcntl.h>"
    "platform/posix/l.cpp|#include <QString>"
    "platform/posix/m.cpp|#include <windows.h>"
    "platform/win32/n.cpp|#include <unistd.h>"
    "platform/win32/o.h|#include <QtCore/QString>"
    "platform/win32/p.cpp|#include \"platform/posix/Files.h\""
    "platform/qt/q.cpp|#include <windows.h>"
    "platform/qt/wayland/r.cpp|#include <shellapi.h>"
    # Past any list of what to refuse: a back end reached by a relative path,
    # and system headers that no list of POSIX or Windows names held.
    "UnitFrame/v.cpp|#include \"../platform/posix/ElfSection.h\""
    "layout/w.cpp|#include <sched.h>"
    "fit/x.cpp|#include <spawn.h>"
    "platform/y.cpp|#include <linux/limits.h>"
    "platform/common/z.cpp|#include <malloc.h>"
    # The Qt back end's own files reach a window system only through its
    # interface, and one window system's folder nothing of another's.
    "platform/qt/qa.cpp|#include <xcb/xcb.h>"
    "platform/qt/qb.h|#include <wayland-client.h>"
    "platform/qt/qc.cpp|#include \"platform/qt/x11/X11.h\""
    "platform/qt/wayland/qd.cpp|#include \"platform/qt/x11/X11.h\""
    "platform/qt/x11/qe.cpp|#include \"platform/qt/wayland/Wayland.h\"")
# Each back end's own headers, where they belong: never reported.
set(allowed
    "platform/posix/s.cpp|#include <sys/stat.h>"
    "platform/win32/t.cpp|#include <windows.h>"
    "platform/qt/u.cpp|#include <QWidget>"
    "platform/qt/u.cpp|#include <unistd.h>"
    "platform/qt/x11/qf.cpp|#include <xcb/xcb.h>"
    "platform/qt/x11/qf.cpp|#include \"platform/qt/x11/X11.h\""
    "platform/qt/x11/qf.cpp|#include \"platform/qt/WindowSystem.h\""
    "platform/qt/wayland/qg.cpp|#include <wayland-client.h>")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
foreach(entry IN LISTS planted allowed)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    file(APPEND "${SCRATCH_DIR}/${file}" "#include <string>\n#include \"platform/Forms.h\"\n${line}\n")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${SCRATCH_DIR}" -P "${check}"
                RESULT_VARIABLE result ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
if(result EQUAL 0)
    message(FATAL_ERROR "planted crossings were not found")
endif()
foreach(entry IN LISTS planted)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    string(REGEX REPLACE "[ \t]+" " " line "${line}")
    string(FIND "${err}" "${file}: ${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not reported: ${file}: ${line}\n${err}")
    endif()
endforeach()
foreach(fine "#include <string>" "#include \"platform/Forms.h\"")
    string(FIND "${err}" ": ${fine}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "reported as a crossing: ${fine}\n${err}")
    endif()
endforeach()
foreach(entry IN LISTS allowed)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    string(FIND "${err}" "${file}: ${line}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "reported as a crossing: ${file}: ${line}\n${err}")
    endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH_DIR}")
