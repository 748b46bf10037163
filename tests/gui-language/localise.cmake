tl_add_test(tst_localise_data
    SOURCES
        tst_localiseData.cpp
    LIBS
        tl_localise
        tl_util
)
