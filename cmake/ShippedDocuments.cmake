# The documents shipped beside the program: the example pages (examples/, copied into the user's
# documents folder at the first start) and the help pages (help/, also the live view's welcome
# page). The program looks for them in "Examples" and "help" next to its own executable, so they
# are copied there in the build folder and installed there.

include(GNUInstallDirs)

get_filename_component(TL_DOCUMENTS_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(TL_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Folder, below the install prefix, of the Transloom program and its Examples and help folders")

# tl_ship_documents(<target> [DESTINATION <dir>] [NO_INSTALL])
# Keeps "$<TARGET_FILE_DIR:target>/Examples" and ".../help" equal to examples/ and help/: they are
# refreshed whenever a document changes and whenever the target is linked again. DESTINATION (by
# default TL_INSTALL_PROGRAM_DIR) is where the target's executable is installed; the documents are
# installed beside it unless NO_INSTALL is given.
function(tl_ship_documents target)
    cmake_parse_arguments(ARG "NO_INSTALL" "DESTINATION" "" ${ARGN})
    if(NOT ARG_DESTINATION)
        set(ARG_DESTINATION "${TL_INSTALL_PROGRAM_DIR}")
    endif()

    set(examples "${TL_DOCUMENTS_SOURCE_DIR}/examples")
    set(help "${TL_DOCUMENTS_SOURCE_DIR}/help")
    file(GLOB_RECURSE documents CONFIGURE_DEPENDS "${examples}/*" "${help}/*")

    # Emptied first, so that a document deleted from the sources does not live on in the build.
    set(copy_commands
        COMMAND ${CMAKE_COMMAND} -E rm -rf "$<TARGET_FILE_DIR:${target}>/Examples"
                "$<TARGET_FILE_DIR:${target}>/help"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${examples}"
                "$<TARGET_FILE_DIR:${target}>/Examples"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${help}" "$<TARGET_FILE_DIR:${target}>/help")

    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_documents.stamp")
    add_custom_command(OUTPUT "${stamp}"
        ${copy_commands}
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS ${documents}
        COMMENT "Copying the example and help pages beside ${target}"
        VERBATIM)
    add_custom_target(${target}_documents ALL DEPENDS "${stamp}")
    add_dependencies(${target}_documents ${target})
    # A relinked target may have had its folder cleaned; put the documents back at once.
    add_custom_command(TARGET ${target} POST_BUILD ${copy_commands} VERBATIM)

    if(NOT ARG_NO_INSTALL)
        install(DIRECTORY "${examples}/" DESTINATION "${ARG_DESTINATION}/Examples")
        install(DIRECTORY "${help}/" DESTINATION "${ARG_DESTINATION}/help")
    endif()
endfunction()
