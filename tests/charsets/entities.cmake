# Entity escaping, the small HTML routines and the generated entity lists.
tl_add_test(tst_entities
    SOURCES
        tst_clsHtmlEntities.cpp
        tst_libHtml.cpp
    LIBS
        tl_charsets
)
# The generator test runs devtools/gen_entities.py and compares with the committed lists.
target_compile_definitions(tst_entities PRIVATE
    TL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
