# The language catalogue and the text-resource line reader.
tl_add_test(tst_languages
    SOURCES
        tst_libLanguages.cpp
    LIBS
        tl_charsets
        Qt6::Xml
)
