# Mouse clicks on real menus.
find_package(Qt6 REQUIRED COMPONENTS Test)

tl_add_test(tst_guilang GUI
    SOURCES
        tst_clsGuiLanguage.cpp
    LIBS
        tl_guilang
        Qt6::Test
)
# A small translation resource of its own, so the tests do not depend on the real one.
set_source_files_properties(data/localise_test.txt PROPERTIES QT_RESOURCE_ALIAS localise_test)
qt_add_resources(tst_guilang "localise_test"
    PREFIX "/tl/test"
    FILES
        data/localise_test.txt
)
