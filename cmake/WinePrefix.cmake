# A Wine prefix shared by a set of tests: a test NAME makes it afresh before
# them and NAME.end ends its server and removes it after them (Wine's first
# start in a new prefix takes tens of seconds, and a prefix some 700 MB). The
# tests that use it name FIXTURE in their FIXTURES_REQUIRED.
#     velframe_wine_prefix(NAME PREFIX WINE WINESERVER FIXTURE LABELS)
function(velframe_wine_prefix name prefix wine wineserver fixture labels)
    set(script ${PROJECT_SOURCE_DIR}/tests/window/wine-prefix.sh)
    add_test(NAME ${name} COMMAND sh ${script} make ${prefix} ${wine} ${wineserver})
    add_test(NAME ${name}.end COMMAND sh ${script} end ${prefix} ${wine} ${wineserver})
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${fixture}
                         RESOURCE_LOCK ${fixture} LABELS "${labels}" TIMEOUT 300)
    set_tests_properties(${name}.end PROPERTIES FIXTURES_CLEANUP ${fixture}
                         RESOURCE_LOCK ${fixture} LABELS "${labels}")
endfunction()
