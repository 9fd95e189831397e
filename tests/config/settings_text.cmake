# Configures the project in a scratch folder with builder settings that hold
# characters each generated file quotes in its own way, and checks what comes
# out: the settings header compiles and gives the values back unchanged, the
# metainfo is valid AppStream with the values as its text, the version description
# is accepted, and cpack gets the values as they were given. Settings that no
# file could carry must stop the configuration with a message that names them.
#
#   cmake -DCASE=<name> -DSOURCE_DIR=... -DSCRATCH_DIR=... -DCXX=... -DMKVERSION=...
#         -P settings_text.cmake
cmake_minimum_required(VERSION 3.25)

# A web address holds only what a URL allows ("&", ";" and "'" among them);
# the other settings are free text.
set(awkward_web "https://vel-soft.example/a%20b?q=%22x%22&r='y';s=(z)")
set(awkward_mail "support+\"x\"&y<z>;\\@vel-soft.example")
set(awkward_company "Vel & \"Soft\" <Co>; back\\slash 'ltd'")

# Configures the scratch folder with the caller's variables named in ARGN as
# cache entries, given through an initial cache script so that no character
# is lost on the way (a ";" would split a command-line argument list).
function(configure_scratch result_var output_var)
    file(REMOVE_RECURSE "${SCRATCH_DIR}")
    set(cache "")
    foreach(name IN LISTS ARGN)
        string(REGEX REPLACE "([\\\$\"])" "\\\\\\1" value "${${name}}")
        string(APPEND cache "set(${name} \"${value}\" CACHE STRING \"\")\n")
    endforeach()
    file(WRITE "${SCRATCH_DIR}.settings.cmake" "${cache}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -C "${SCRATCH_DIR}.settings.cmake" -S "${SOURCE_DIR}"
                -B "${SCRATCH_DIR}" -G Ninja "-DCMAKE_CXX_COMPILER=${CXX}" -DVELFRAME_TESTS=OFF
                -DVELFRAME_BENCH=OFF
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(REMOVE "${SCRATCH_DIR}.settings.cmake")
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_equal what got expected)
    if(NOT got STREQUAL expected)
        message(FATAL_ERROR "${what}:\n  got      [${got}]\n  expected [${expected}]")
    endif()
endfunction()

# The settings header, compiled on its own into a program that prints the values.
function(check_header)
    set(probe "${SCRATCH_DIR}/probe")
    file(WRITE "${probe}.cpp"
         "#include \"ProgramSettings.h\"\n#include <cstdio>\n"
         "int main() {\n"
         "    std::printf(\"%s\\n%s\\n%s\\n\", vel::WebPageAddress, vel::SupportMailAddress,\n"
         "                vel::CompanyName);\n}\n")
    execute_process(COMMAND "${CXX}" -std=c++20 -Wall -Werror "-I${SCRATCH_DIR}/generated"
                            "${probe}.cpp" -o "${probe}"
                    RESULT_VARIABLE result ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the settings header does not compile:\n${err}")
    endif()
    execute_process(COMMAND "${probe}" OUTPUT_VARIABLE out)
    expect_equal("the header's values" "${out}"
                 "${awkward_web}\n${awkward_mail}\n${awkward_company}\n")
endfunction()

function(xml_value file xpath out_var)
    execute_process(COMMAND xmllint --xpath "string(${xpath})" "${file}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "xmllint cannot read ${file}:\n${err}")
    endif()
    string(REGEX REPLACE "\n$" "" out "${out}") # xmllint ends the value with a line break
    set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(check_metainfo)
    file(GLOB metainfo "${SCRATCH_DIR}/data/*.metainfo.xml")
    if(NOT metainfo)
        message(FATAL_ERROR "no metainfo file in ${SCRATCH_DIR}/data")
    endif()
    execute_process(COMMAND xmllint --noout "${metainfo}" RESULT_VARIABLE result
                    ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the metainfo is not well-formed XML:\n${err}")
    endif()
    execute_process(COMMAND appstreamcli validate --no-net "${metainfo}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli refuses the metainfo:\n${out}${err}")
    endif()
    xml_value("${metainfo}" "/component/url[@type='homepage']" url)
    expect_equal("the metainfo's homepage" "${url}" "${awkward_web}")
    xml_value("${metainfo}" "/component/developer_name" developer)
    expect_equal("the metainfo's developer name" "${developer}" "${awkward_company}")
endfunction()

function(check_version_description)
    execute_process(COMMAND "${MKVERSION}" "${SCRATCH_DIR}/generated/VersionInfo.txt"
                            "${SCRATCH_DIR}/VersionBlock.cpp"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the version description is refused:\n${out}${err}")
    endif()
endfunction()

function(check_cpack)
    include("${SCRATCH_DIR}/CPackConfig.cmake")
    expect_equal("cpack's homepage" "${CPACK_DEBIAN_PACKAGE_HOMEPAGE}" "${awkward_web}")
    expect_equal("cpack's maintainer" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
                 "${awkward_company} <${awkward_mail}>")
endfunction()

# The configuration stops when Setting is Value, with a message that names
# the setting and holds MessagePart.
function(expect_refused Setting Value MessagePart)
    set(${Setting} "${Value}")
    configure_scratch(result output ${Setting})
    if(result EQUAL 0)
        message(FATAL_ERROR "configured with ${Setting} = [${Value}]:\n${output}")
    endif()
    string(FIND "${output}" "${Setting} " at_name)
    string(FIND "${output}" "${MessagePart}" at_message)
    if(at_name EQUAL -1 OR at_message EQUAL -1)
        message(FATAL_ERROR "the refusal does not say \"${Setting}\" and \"${MessagePart}\":\n"
                            "${output}")
    endif()
endfunction()

if(CASE STREQUAL "quoted")
    set(VELFRAME_WEB_PAGE_ADDRESS "${awkward_web}")
    set(VELFRAME_SUPPORT_MAIL_ADDRESS "${awkward_mail}")
    set(VELFRAME_COMPANY_NAME "${awkward_company}")
    configure_scratch(result output VELFRAME_WEB_PAGE_ADDRESS VELFRAME_SUPPORT_MAIL_ADDRESS
                      VELFRAME_COMPANY_NAME)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configure failed:\n${output}")
    endif()
    check_header()
    check_metainfo()
    check_version_description()
    check_cpack()
elseif(CASE STREQUAL "line break")
    expect_refused(VELFRAME_COMPANY_NAME "Vel\nSoft" "one line")
    expect_refused(VELFRAME_WEB_PAGE_ADDRESS "https://vel-soft.example/\tvelframe/" "one line")
elseif(CASE STREQUAL "not a web address")
    foreach(bad "https://vel-soft.example/a\"b" "https://vel-soft.example/<velframe>"
                "https://vel-soft.example/a\\b" "https://vel-soft.example/a b"
                "vel-soft.example/velframe/")
        expect_refused(VELFRAME_WEB_PAGE_ADDRESS "${bad}" "percent-encoded")
    endforeach()
elseif(CASE STREQUAL "names")
    expect_refused(VELFRAME_APP_ID "example.vel&soft" "reverse domain name")
    expect_refused(VELFRAME_APP_ID "../velframe" "reverse domain name")
    expect_refused(VELFRAME_PRODUCT_VERSION "2.0\"" "four numbers")
else()
    message(FATAL_ERROR "unknown case \"${CASE}\"")
endif()
file(REMOVE_RECURSE "${SCRATCH_DIR}")
