# zefo_add_test(<name> [UI] SOURCES <files...>)
# One test executable per source folder. UI tests share tests/support/ui_main.cpp (offscreen platform,
# QApplication).
function(zefo_add_test name)
    cmake_parse_arguments(ARG "UI" "" "SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The code under test is in the libraries, built as configured; the test bodies (expanded assertion
    # macros) gain nothing from -O3, which makes them half again as slow to compile as -Og.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-Og>)
    if(ARG_UI)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ui_main.cpp)
        target_link_libraries(${name} PRIVATE zefo_ui zefo_testsupport zefo_uitestsupport Qt6::Test GTest::gmock
                                              GTest::gtest)
    else()
        target_link_libraries(${name} PRIVATE zefo_core zefo_testsupport GTest::gmock GTest::gtest_main)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
