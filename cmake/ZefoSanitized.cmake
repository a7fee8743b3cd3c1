# Sanitized copies of targets, built in the main build tree with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer at -O0. A copy compiles the same sources with the same include folders,
# definitions and options as its original, and links the sanitized copies of what the original links, so
# that no uninstrumented copy of our code hides in a sanitized program.

# -O0, not -O1: the copies make up about a third of the CI build's CPU time, and at -O0 they compile in about
# 60 % of it (a session or settings batch 54-59 s -> 31-33 s), while the sanitized programs run under a minute.
set(ZEFO_SANITIZER_COMPILE_OPTIONS -O0 -fsanitize=address,undefined -fno-omit-frame-pointer
                                   -fno-sanitize-recover=all)
set(ZEFO_SANITIZER_LINK_OPTIONS -fsanitize=address,undefined)
# LeakSanitizer on, the first fault stops the program; a stack for each undefined behaviour.
set(ZEFO_SANITIZER_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
                                    "UBSAN_OPTIONS=print_stacktrace=1")

# The original's sources as absolute paths (relative ones are relative to the folder that made it).
function(_zefo_absolute_sources out target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(result)
    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${folder}/${source}")
        endif()
        list(APPEND result "${source}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# zefo_sanitized_copy(<original> <copy> [EXTRA_SOURCES <file>...] [REPLACE <linked> <linked copy> ...])
# Makes <copy> (a static library or an executable, as the original) from the original's sources plus
# EXTRA_SOURCES. A linked target that has a sanitized copy (<linked>_sanitized) is replaced by it; REPLACE
# names further pairs of linked targets and the sanitized copies that stand in for them. A layer library
# left unsanitized in the copy's links is an error: its code would run uninstrumented.
function(zefo_sanitized_copy original copy)
    cmake_parse_arguments(ARG "" "" "EXTRA_SOURCES;REPLACE" ${ARGN})
    _zefo_absolute_sources(sources ${original})
    list(APPEND sources ${ARG_EXTRA_SOURCES})

    get_target_property(type ${original} TYPE)
    if(type STREQUAL "EXECUTABLE")
        add_executable(${copy} ${sources})
    elseif(type STREQUAL "OBJECT_LIBRARY")
        add_library(${copy} OBJECT ${sources})
    else()
        add_library(${copy} STATIC ${sources})
    endif()

    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                     INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS COMPILE_FEATURES
                     LINK_LIBRARIES INTERFACE_LINK_LIBRARIES LINK_OPTIONS)
        get_target_property(value ${original} ${property})
        if(NOT value)
            continue()
        endif()
        if(property MATCHES "LINK_LIBRARIES$")
            set(pairs ${ARG_REPLACE})
            while(pairs)
                list(POP_FRONT pairs from to)
                list(TRANSFORM value REPLACE "^${from}$" "${to}")
                list(TRANSFORM value REPLACE "<LINK_ONLY:${from}>" "<LINK_ONLY:${to}>")
            endwhile()
            set(replaced)
            foreach(item IN LISTS value)
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" name "${item}")
                if(TARGET ${name}_sanitized)
                    string(REPLACE "${name}" "${name}_sanitized" item "${item}")
                elseif(name IN_LIST ZEFO_LAYER_LIBRARIES)
                    message(FATAL_ERROR "${copy} would link ${name} without the sanitizers: give it a sanitized "
                                        "copy (zefo_sanitized_layers) or REPLACE it")
                endif()
                list(APPEND replaced "${item}")
            endforeach()
            set(value "${replaced}")
        endif()
        set_property(TARGET ${copy} PROPERTY ${property} "${value}")
    endforeach()
    get_target_property(dependencies ${original} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
        add_dependencies(${copy} ${dependencies})
    endif()

    # After the original's options, so that -O0 wins over the -O3 of the libraries.
    target_compile_options(${copy} PRIVATE ${ZEFO_SANITIZER_COMPILE_OPTIONS})
    target_link_options(${copy} PRIVATE ${ZEFO_SANITIZER_LINK_OPTIONS})
    # The precompiled header of the same headers, compiled under the sanitizers: the copy's own, or the
    # sanitized copy of the target whose header the original reuses.
    get_target_property(headers ${original} PRECOMPILE_HEADERS)
    get_target_property(owner ${original} PRECOMPILE_HEADERS_REUSE_FROM)
    if(owner AND TARGET ${owner}_sanitized)
        target_precompile_headers(${copy} REUSE_FROM ${owner}_sanitized)
    elseif(owner)
        get_target_property(headers ${owner} PRECOMPILE_HEADERS)
    endif()
    if(headers AND NOT (owner AND TARGET ${owner}_sanitized))
        set_property(TARGET ${copy} PROPERTY PRECOMPILE_HEADERS "${headers}")
    endif()
endfunction()

set(ZEFO_SANITIZED_TEST_TIMEOUT 900 CACHE STRING "Seconds a whole sanitized test program may run")

# zefo_sanitized_layers(<layer library>)
# Sanitized copies of the layer library and of every layer library below it that it links, lowest first:
# the sanitized programs compile only the layers they link.
function(zefo_sanitized_layers library)
    if(TARGET ${library}_sanitized)
        return()
    endif()
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(linked IN LISTS links)
        if(linked IN_LIST ZEFO_LAYER_LIBRARIES)
            zefo_sanitized_layers(${linked})
        endif()
    endforeach()
    zefo_sanitized_copy(${library} ${library}_sanitized)
endfunction()

# zefo_add_sanitized_test(<test program> [EXTRA_SOURCES <file>...] [REPLACE <linked> <linked copy> ...])
# The test program's sanitized copy, linked to the sanitized layers and test support, run by ctest as
# sanitized.<name without test_>.
function(zefo_add_sanitized_test original)
    cmake_parse_arguments(ARG "" "" "EXTRA_SOURCES;REPLACE" ${ARGN})
    zefo_sanitized_copy(${original} ${original}_sanitized EXTRA_SOURCES ${ARG_EXTRA_SOURCES}
                        REPLACE ${ARG_REPLACE})
    get_target_property(folder ${original} BINARY_DIR)
    set_target_properties(${original}_sanitized PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    string(REGEX REPLACE "^test_" "" short ${original})
    add_test(NAME sanitized.${short} COMMAND ${original}_sanitized WORKING_DIRECTORY ${folder})
    # One ctest test runs the whole program (hundreds of cases under the sanitizers), so it gets the time of
    # a program, not of a case: on a loaded machine the settings program needs several times its 20 s.
    set_tests_properties(sanitized.${short} PROPERTIES ENVIRONMENT "${ZEFO_SANITIZER_TEST_ENVIRONMENT}"
                         TIMEOUT ${ZEFO_SANITIZED_TEST_TIMEOUT})
endfunction()
