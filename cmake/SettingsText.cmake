# The settings that the builder chooses go into several files, each with its
# own quoting: a C++ header, the AppStream metainfo (XML), the version
# description (one "Name=Value" a line) and the Debian package's control file
# (one field a line). Values are escaped for each; what none of them can carry,
# a line break or another control character, is refused at configure time.
include_guard(GLOBAL)

# Stops the configuration when the value of the variable Name holds a control
# character.
function(velframe_require_one_line Name)
    set(controls "")
    foreach(code RANGE 1 31)
        string(ASCII ${code} c)
        string(APPEND controls "${c}")
    endforeach()
    string(ASCII 127 c)
    string(APPEND controls "${c}")
    string(REGEX MATCH "[${controls}]" found "${${Name}}")
    if(NOT found STREQUAL "")
        message(FATAL_ERROR "${Name} holds a line break or another control character; "
                            "it must be one line of printable text.")
    endif()
endfunction()

# Stops the configuration unless the value of the variable Name matches the
# regular expression Pattern, saying what it should be (What).
function(velframe_require_match Name Pattern What)
    if(NOT "${${Name}}" MATCHES "${Pattern}")
        message(FATAL_ERROR "${Name} is \"${${Name}}\"; it must be ${What}.")
    endif()
endfunction()

# Out = Value as the inside of a C++ string literal.
function(velframe_cpp_text Out Value)
    string(REPLACE "\\" "\\\\" v "${Value}")
    string(REPLACE "\"" "\\\"" v "${v}")
    set(${Out} "${v}" PARENT_SCOPE)
endfunction()

# Out = Value as XML character data or an attribute value.
function(velframe_xml_text Out Value)
    string(REPLACE "&" "&amp;" v "${Value}")
    string(REPLACE "<" "&lt;" v "${v}")
    string(REPLACE ">" "&gt;" v "${v}")
    string(REPLACE "\"" "&quot;" v "${v}")
    string(REPLACE "'" "&apos;" v "${v}")
    set(${Out} "${v}" PARENT_SCOPE)
endfunction()
