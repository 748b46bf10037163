# Small wrappers so every target gets the same warnings, text-conversion rules and layout.

include(GoogleTest)

function(tl_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                           -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual)
    if(TL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # Every conversion between bytes and text must name its encoding.
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                               QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
endfunction()

# tl_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The library's own folder is its public include root; consumers include "<unit>.h".
function(tl_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    tl_set_warnings(${name})
endfunction()

# tl_add_test(<name> SOURCES ... LIBS ... [GUI] [LABELS ...])
# One GoogleTest executable; its cases are registered with CTest one by one.
function(tl_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE tl_test_main_gui)
        list(APPEND ARG_LABELS gui)
    else()
        target_link_libraries(${name} PRIVATE tl_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    tl_set_warnings(${name})
    if(TL_PCH_TESTS)
        # GoogleTest, GoogleMock and the Qt headers they print take about half of a test file's
        # compile time; one precompiled copy serves every test program.
        target_precompile_headers(${name} REUSE_FROM tl_test_pch)
        # The generated file that gathers a program's moc output is all but empty: loading the
        # header would cost it more than it saves anywhere.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    # The test programs find their data, the build folder and the headless platform on their
    # own (tests/test_support.cpp, tests/test_main_gui.cpp): list-valued properties do not
    # survive the discovery script, which splits them at every ";".
    set(properties "")
    if(ARG_LABELS)
        set(properties PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${properties}
                         DISCOVERY_TIMEOUT 60)
endfunction()
