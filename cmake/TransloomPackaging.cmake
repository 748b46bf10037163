# Transloom for users: a self-installing program made with Unfurl (target transloom-installer),
# and a Debian package (`cpack -G DEB` in the build folder). Both carry the same files, those of
# the install rules of the component "transloom": the two programs, the program's picture and the
# Examples and help folders beside them.

set(TL_INSTALLER_DATA "${PROJECT_SOURCE_DIR}/src/installer/transloom")
set(TL_INSTALLER_WORK "${PROJECT_BINARY_DIR}/installer")
set(TL_INSTALLER_FILE "${TL_INSTALLER_WORK}/transloom-${PROJECT_VERSION}-setup")

# The Debian packages that the installed programs and the installer need at run time (Debian
# 12): the libraries they load (Qt's X11 platform plugin comes with libqt6gui6) and the fonts for
# pages in Chinese, Japanese, Korean and Thai. The README names the same list, and a test checks
# both against the libraries that the staged programs load.
set(TL_RUNTIME_PACKAGES
    libqt6core6 libqt6gui6 libqt6widgets6 zlib1g libstdc++6 libgcc-s1 libc6
    libhunspell-1.7-0 libarchive13
    fonts-wqy-zenhei fonts-thai-tlwg-ttf
    # The live browser view: the web engine's libraries and the process that renders pages.
    libqt6webenginewidgets6 libqt6webenginecore6 libqt6webenginecore6-bin
    # Printing the grids.
    libqt6printsupport6
    # The update check and the project service's client.
    libqt6network6
    # SHA-256 of saved pages (libcrypto).
    libssl3)
# Used when present: opening the help pages from their menu entry.
set(TL_RUNTIME_RECOMMENDS xdg-utils)

install(TARGETS transloom transloom-cli RUNTIME DESTINATION "${TL_INSTALL_PROGRAM_DIR}")
install(FILES "${TL_INSTALLER_DATA}/transloom.png" DESTINATION "${TL_INSTALL_PROGRAM_DIR}")

# --- The installer -------------------------------------------------------------------------
configure_file("${TL_INSTALLER_DATA}/setup.ini.in" "${TL_INSTALLER_WORK}/setup.ini" @ONLY)
configure_file("${TL_INSTALLER_DATA}/about.txt.in" "${TL_INSTALLER_WORK}/about.txt" @ONLY)
file(GLOB_RECURSE tl_shipped_documents CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/examples/*" "${PROJECT_SOURCE_DIR}/help/*")

# The files are staged by the install rules themselves, stripped; so is the installer program.
set(tl_stage "${TL_INSTALLER_WORK}/stage")
if(CMAKE_STRIP)
    set(tl_stub_command "${CMAKE_STRIP}" -o "${TL_INSTALLER_WORK}/unfurl-stub" "$<TARGET_FILE:unfurl>")
else()
    set(tl_stub_command "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:unfurl>" "${TL_INSTALLER_WORK}/unfurl-stub")
endif()
add_custom_command(OUTPUT "${TL_INSTALLER_FILE}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${tl_stage}"
    COMMAND "${CMAKE_COMMAND}" --install "${PROJECT_BINARY_DIR}" --prefix "${tl_stage}"
            --component transloom --strip
    COMMAND ${tl_stub_command}
    COMMAND unfurl-build --folder "${tl_stage}/${TL_INSTALL_PROGRAM_DIR}"
            --settings "${TL_INSTALLER_WORK}/setup.ini" --out "${TL_INSTALLER_FILE}"
            --stub "${TL_INSTALLER_WORK}/unfurl-stub"
    DEPENDS transloom transloom-cli unfurl unfurl-build ${tl_shipped_documents}
            "${TL_INSTALLER_WORK}/setup.ini" "${TL_INSTALLER_WORK}/about.txt"
            "${TL_INSTALLER_DATA}/agreement.txt" "${TL_INSTALLER_DATA}/splash.png"
            "${TL_INSTALLER_DATA}/icon.png" "${TL_INSTALLER_DATA}/transloom.png"
    COMMENT "Making Transloom's installer ${TL_INSTALLER_FILE}"
    VERBATIM)
# The tests install from it, so a build with tests makes it every time.
if(TL_BUILD_TESTS)
    add_custom_target(transloom-installer ALL DEPENDS "${TL_INSTALLER_FILE}")
else()
    add_custom_target(transloom-installer DEPENDS "${TL_INSTALLER_FILE}")
endif()

# --- The Debian package --------------------------------------------------------------------
# Below /opt like the installer's all-users installation, with a menu entry and the two
# commands on the PATH. These extras belong to the package only (component "debian", left out
# of a plain `cmake --install`).
set(TL_DEB_PREFIX "/opt/Transloom")
set(tl_deb_program_dir "${TL_DEB_PREFIX}/${TL_INSTALL_PROGRAM_DIR}")
configure_file("${TL_INSTALLER_DATA}/transloom.desktop.in" "${TL_INSTALLER_WORK}/deb/transloom.desktop" @ONLY)
file(MAKE_DIRECTORY "${TL_INSTALLER_WORK}/deb/bin")
foreach(tl_command transloom transloom-cli)
    file(CREATE_LINK "${tl_deb_program_dir}/${tl_command}" "${TL_INSTALLER_WORK}/deb/bin/${tl_command}" SYMBOLIC)
    install(FILES "${TL_INSTALLER_WORK}/deb/bin/${tl_command}" DESTINATION /usr/bin
            COMPONENT debian EXCLUDE_FROM_ALL)
endforeach()
install(FILES "${TL_INSTALLER_WORK}/deb/transloom.desktop" DESTINATION /usr/share/applications
        COMPONENT debian EXCLUDE_FROM_ALL)

string(REPLACE ";" ", " tl_depends "${TL_RUNTIME_PACKAGES}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME transloom)
set(CPACK_PACKAGE_VENDOR "${TL_COMPANY}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Transloom cuts a web page into sentence-sized units, shows source and translation side by side and writes the translated page back in UTF-8. transloom-cli does the batch work without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${TL_DEB_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL transloom debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TL_COMPANY}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${tl_depends}")
string(REPLACE ";" ", " tl_recommends "${TL_RUNTIME_RECOMMENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${tl_recommends}")
include(CPack)
