# Sanitized copies of targets, built in the main build tree with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer at -O1. A copy compiles the same sources with the same include folders,
# definitions and options as its original, and links the sanitized copies of what the original links, so
# that no uninstrumented copy of our code hides in a sanitized program.

set(ZEFO_SANITIZER_COMPILE_OPTIONS -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
                                   -fno-sanitize-recover=all)
set(ZEFO_SANITIZER_LINK_OPTIONS -fsanitize=address,undefined)
# LeakSanitizer on, the first fault stops the program; a stack for each undefined behaviour.
set(ZEFO_SANITIZER_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
                                    "UBSAN_OPTIONS=print_stacktrace=1")

# The folders of src/ that make the layers up to settings/ and session/ (L0-L6 of LAYERS.md): what the
# session, settings and option tests and the readers need; the window logic (L7) is left out.
set(ZEFO_SESSION_LAYER_FOLDERS platform base levmar options numerics eloss nucdata reactions beamline
                               transport montecarlo settings session)
# The files of those folders that no sanitized program links (cmake/sanitized_unlinked.txt), left out of the
# sanitized library: a static library pulls in only what is referenced, so compiling them is wasted.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/sanitized_unlinked.txt ZEFO_SANITIZED_UNLINKED REGEX "^[^#]")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/sanitized_unlinked.txt)
list(TRANSFORM ZEFO_SANITIZED_UNLINKED STRIP)
list(FILTER ZEFO_SANITIZED_UNLINKED EXCLUDE REGEX "^$")
foreach(file IN LISTS ZEFO_SANITIZED_UNLINKED)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
        message(WARNING "cmake/sanitized_unlinked.txt names ${file}, which does not exist (moved or removed?)")
    endif()
endforeach()
list(TRANSFORM ZEFO_SANITIZED_UNLINKED PREPEND ${PROJECT_SOURCE_DIR}/)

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

# zefo_sanitized_copy(<original> <copy> [FOLDERS <folder>...] [EXCLUDE <file>...] [EXTRA_SOURCES <file>...]
#                     [REPLACE <linked> <linked copy> ...])
# Makes <copy> (a static library or an executable, as the original) from the original's sources, or only
# those under src/<folder>/ when FOLDERS is given, less the absolute paths EXCLUDE names, plus
# EXTRA_SOURCES. REPLACE names pairs of linked targets and the sanitized copies that stand in for them.
function(zefo_sanitized_copy original copy)
    cmake_parse_arguments(ARG "" "" "FOLDERS;EXCLUDE;EXTRA_SOURCES;REPLACE" ${ARGN})
    _zefo_absolute_sources(sources ${original})
    if(ARG_FOLDERS)
        set(kept)
        foreach(folder IN LISTS ARG_FOLDERS)
            set(in_folder ${sources})
            list(FILTER in_folder INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${folder}/")
            list(APPEND kept ${in_folder})
        endforeach()
        set(sources ${kept})
    endif()
    if(ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    endif()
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
        endif()
        set_property(TARGET ${copy} PROPERTY ${property} "${value}")
    endforeach()
    get_target_property(dependencies ${original} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
        add_dependencies(${copy} ${dependencies})
    endif()

    # After the original's options, so that -O1 wins over -O3 or -Og.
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

# zefo_add_sanitized_test(<test program> [EXTRA_SOURCES <file>...])
# The test program's sanitized copy, linked to the sanitized core and test support, run by ctest as
# sanitized.<name without test_>.
function(zefo_add_sanitized_test original)
    cmake_parse_arguments(ARG "" "" "EXTRA_SOURCES" ${ARGN})
    zefo_sanitized_copy(${original} ${original}_sanitized EXTRA_SOURCES ${ARG_EXTRA_SOURCES}
                        REPLACE zefo_core zefo_core_sanitized zefo_testsupport zefo_testsupport_sanitized)
    get_target_property(folder ${original} BINARY_DIR)
    set_target_properties(${original}_sanitized PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    string(REGEX REPLACE "^test_" "" short ${original})
    add_test(NAME sanitized.${short} COMMAND ${original}_sanitized WORKING_DIRECTORY ${folder})
    # One ctest test runs the whole program (hundreds of cases under the sanitizers), so it gets the time of
    # a program, not of a case: on a loaded machine the settings program needs several times its 20 s.
    set_tests_properties(sanitized.${short} PROPERTIES ENVIRONMENT "${ZEFO_SANITIZER_TEST_ENVIRONMENT}"
                         TIMEOUT ${ZEFO_SANITIZED_TEST_TIMEOUT})
endfunction()
