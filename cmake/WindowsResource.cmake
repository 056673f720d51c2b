# SPDX-License-Identifier: GPL-3.0-or-later
# wiedhaak_add_windows_resource(target FILE_NAME name DESCRIPTION text [ICON name]): gives a Windows program
# its icon (data/<name>.ico, by default data/wiedhaak.ico) and its version data (file and product version,
# product name, and the maker as company).
function(wiedhaak_add_windows_resource target)
    cmake_parse_arguments(ARG "" "FILE_NAME;DESCRIPTION;ICON" "" ${ARGN})
    if(NOT ARG_ICON)
        set(ARG_ICON wiedhaak)
    endif()
    set(RC_FILE_NAME "${ARG_FILE_NAME}")
    set(RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(RC_ICON "${CMAKE_SOURCE_DIR}/data/${ARG_ICON}.ico")
    # Version 1.00 is 1,0,0,0 in the binary fields.
    string(REPLACE "." ";" parts "${WIEDHAAK_VERSION}")
    list(GET parts 0 major)
    list(GET parts 1 minor)
    math(EXPR minor "${minor}")
    set(RC_VERSION_COMMAS "${major},${minor},0,0")
    # A quote inside a resource string is written twice.
    string(REPLACE "\"" "\"\"" RC_COMPANY "${WIEDHAAK_MAKER_NAME}")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
    configure_file(${CMAKE_SOURCE_DIR}/data/wiedhaak.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
