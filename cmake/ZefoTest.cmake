# Every test has a timeout: a test that hangs fails under its own name instead of running into CI's limit.
# It leaves room for a loaded runner: the heaviest tests take 10-20 s alone and 100-190 s beside `ctest -j32`
# on 8 cores loaded to four times the cores, where 120 s stopped two of them.
set(ZEFO_TEST_TIMEOUT 300 CACHE STRING "Seconds a single test may run before ctest stops it as failed")

# zefo_add_test(<name> [UI] SOURCES <files...>)
# One test executable per source folder. UI tests share tests/support/ui_main.cpp (offscreen platform,
# QApplication). The others link the layer library of the folder they test (tests/nucdata: zefo_nucdata, a
# folder of window logic or none of src/: zefo_core) and the test support, which brings the layers up to
# the session.
function(zefo_add_test name)
    cmake_parse_arguments(ARG "UI" "" "SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The code under test is in the libraries, built as configured; the test bodies (expanded assertion
    # macros) gain nothing from optimisation: -O3 makes them half again as slow to compile as -Og, and -Og
    # takes a third longer than -O0 (a transport test batch 13.3 s -> 10.1 s), while the tests run about as
    # long, their work being done in the libraries.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O0>)
    if(ARG_UI)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ui_main.cpp)
        target_link_libraries(${name} PRIVATE zefo_ui zefo_testsupport zefo_uitestsupport Qt6::Test GTest::gmock
                                              GTest::gtest)
        zefo_reuse_precompiled(${name} zefo_uitest_pch)
    else()
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        zefo_layer_library_of(library ${PROJECT_SOURCE_DIR}/src/${folder}/test.cpp)
        if(library STREQUAL "zefo_ui")
            set(library zefo_core)
        endif()
        target_link_libraries(${name} PRIVATE ${library} zefo_testsupport GTest::gmock GTest::gtest_main)
        zefo_reuse_precompiled(${name} zefo_test_pch)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES TIMEOUT ${ZEFO_TEST_TIMEOUT})
    # The folder's other tests (add_test) get the timeout once the folder is read.
    get_property(deferred DIRECTORY PROPERTY ZEFO_TEST_TIMEOUT_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY ZEFO_TEST_TIMEOUT_DEFERRED ON)
        cmake_language(DEFER CALL zefo_apply_test_timeout)
    endif()
endfunction()

# zefo_add_test_pch_owners()
# The two targets whose precompiled headers the test programs share (cmake/ZefoPrecompiledHeaders.cmake):
# an empty unit each, compiled with the flags of the test programs without and with windows.
function(zefo_add_test_pch_owners)
    if(NOT ZEFO_PRECOMPILED_HEADERS)
        return()
    endif()
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pch_owner.cpp
         CONTENT "// Compiles the precompiled header that the test programs share.\n")
    add_library(zefo_test_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/pch_owner.cpp)
    target_compile_options(zefo_test_pch PRIVATE $<$<CONFIG:Release>:-O0>)
    target_link_libraries(zefo_test_pch PRIVATE zefo_core zefo_testsupport GTest::gmock GTest::gtest_main)
    zefo_precompile(zefo_test_pch ZEFO_PCH_STANDARD ZEFO_PCH_TEST)
    add_library(zefo_uitest_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/pch_owner.cpp)
    target_compile_options(zefo_uitest_pch PRIVATE $<$<CONFIG:Release>:-O0>)
    target_link_libraries(zefo_uitest_pch PRIVATE zefo_ui zefo_testsupport zefo_uitestsupport Qt6::Test
                                                  GTest::gmock GTest::gtest)
    zefo_precompile(zefo_uitest_pch ZEFO_PCH_STANDARD ZEFO_PCH_QT ZEFO_PCH_TEST)
endfunction()

# zefo_apply_test_timeout()
# Gives every test that add_test registered in the current folder the timeout ZEFO_TEST_TIMEOUT, unless
# the test set its own. zefo_add_test has it called at the end of its folder; a folder that registers tests
# with add_test alone calls it at its end.
function(zefo_apply_test_timeout)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_property(timeout TEST ${test} PROPERTY TIMEOUT)
        if(NOT timeout)
            set_property(TEST ${test} PROPERTY TIMEOUT ${ZEFO_TEST_TIMEOUT})
        endif()
    endforeach()
endfunction()
