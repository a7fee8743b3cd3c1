# One static library per layer (L4's siblings and levmar/ apart), each linking only the libraries below it,
# so that the linker holds the layer order: a call from a lower layer into a higher one is an undefined
# reference (the link checks at the end make sure of it for every library). The layers, their folders,
# libraries and links: tools/layers.txt (docs/architecture.md describes them).
#
# A folder's CMakeLists adds its sources to its layer's library (target_sources(zefo_nucdata PRIVATE ...)),
# a ui/ subfolder's to zefo_ui. A file of a lower folder added to zefo_core is moved to its layer's library
# when src/ has been read (zefo_place_layer_sources), so zefo_core is always right for a new file.

# The layer table tools/layers.txt (one line per library, lowest layer first: layer, library, links,
# folders, which "|" may split into steps), which the layer check reads too. From it: ZEFO_LAYER_LIBRARIES, every library, lowest first;
# ZEFO_LAYER_LINKS_<library>, the libraries it links; ZEFO_LAYER_LIBRARY_FOLDERS, "library:folder,folder"
# for the libraries below the window logic, which take the files of their folders (zefo_core takes every
# other folder, zefo_ui every ui/ folder).
set(ZEFO_LAYER_TABLE ${PROJECT_SOURCE_DIR}/tools/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEFO_LAYER_TABLE})
file(STRINGS ${ZEFO_LAYER_TABLE} layer_table_lines)
set(ZEFO_LAYER_LIBRARIES)
set(ZEFO_LAYER_LIBRARY_FOLDERS)
foreach(line IN LISTS layer_table_lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields field_count)
    if(field_count LESS 4)
        message(FATAL_ERROR "${ZEFO_LAYER_TABLE}: expected 'layer library links folders...': ${line}")
    endif()
    list(POP_FRONT fields layer library links)
    list(REMOVE_ITEM fields "|")   # the steps inside a line order includes only (tools/layer_check.py)
    list(APPEND ZEFO_LAYER_LIBRARIES ${library})
    set(ZEFO_LAYER_LINKS_${library})
    if(NOT links STREQUAL "-")
        string(REPLACE "," ";" ZEFO_LAYER_LINKS_${library} "${links}")
    endif()
    if(NOT library STREQUAL "zefo_core" AND NOT library STREQUAL "zefo_ui")
        list(JOIN fields "," folders)
        list(APPEND ZEFO_LAYER_LIBRARY_FOLDERS ${library}:${folders})
    endif()
endforeach()
foreach(library zefo_core zefo_ui)
    if(NOT library IN_LIST ZEFO_LAYER_LIBRARIES)
        message(FATAL_ERROR "${ZEFO_LAYER_TABLE}: no line for ${library}")
    endif()
endforeach()

# Usage requirements every layer shares: includes read "nucdata/Celement.h"; where the installation data
# files live in the source tree (tests and a program run from the build tree).
add_library(zefo_common INTERFACE)
target_include_directories(zefo_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(zefo_common INTERFACE ZEFO_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
target_link_libraries(zefo_common INTERFACE Eigen3::Eigen)

# zefo_layer_library(<name> [LINKS <lower library>...])
function(zefo_layer_library name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name} PUBLIC zefo_common ${ARG_LINKS})
endfunction()

# zefo_layer_library_of(<out> <absolute source path>)
# The layer library a file of src/ belongs to: a ui/ folder's file is zefo_ui's, a file of a folder of
# ZEFO_LAYER_LIBRARY_FOLDERS that library's, any other zefo_core's.
function(zefo_layer_library_of out path)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${path})
    set(result zefo_core)
    if(relative MATCHES "(^|/)ui/")
        set(result zefo_ui)
    elseif(relative MATCHES "^([^/]+)/")
        set(folder ${CMAKE_MATCH_1})
        foreach(entry IN LISTS ZEFO_LAYER_LIBRARY_FOLDERS)
            string(REGEX REPLACE "[:,]" ";" entry "${entry}")
            list(POP_FRONT entry library)
            if(folder IN_LIST entry)
                set(result ${library})
            endif()
        endforeach()
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# zefo_place_layer_sources()
# Moves the files of lower folders that a folder's CMakeLists added to zefo_core into their layer's library
# (folders written before the libraries were split, and branches made then, add everything to zefo_core).
function(zefo_place_layer_sources)
    get_target_property(sources zefo_core SOURCES)
    set(kept)
    set(libraries)
    foreach(source IN LISTS sources)
        set(library zefo_core)
        if(IS_ABSOLUTE "${source}" AND source MATCHES "^${PROJECT_SOURCE_DIR}/src/")
            zefo_layer_library_of(library ${source})
        endif()
        if(library STREQUAL "zefo_core" OR library STREQUAL "zefo_ui")
            list(APPEND kept ${source})
        else()
            list(APPEND moved_${library} ${source})
            list(APPEND libraries ${library})
        endif()
    endforeach()
    set_property(TARGET zefo_core PROPERTY SOURCES ${kept})
    list(REMOVE_DUPLICATES libraries)
    foreach(library IN LISTS libraries)
        target_sources(${library} PRIVATE ${moved_${library}})
    endforeach()
endfunction()

# zefo_add_layer_link_checks()
# For each layer library, a program linking all of its objects against the libraries it names: an object
# that calls up into a higher layer (or into Qt below zefo_ui) fails this link with "undefined reference",
# even where the programs that use the library happen to pull in the higher layer too.
function(zefo_add_layer_link_checks)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layer_link_check/main.cpp
         CONTENT "// Links every object of one layer library against the layers below it.\nint main() { return 0; }\n")
    set(checks)
    foreach(entry IN LISTS ZEFO_LAYER_LIBRARY_FOLDERS ITEMS zefo_core)
        string(REGEX REPLACE ":.*" "" library "${entry}")
        add_executable(${library}_link_check ${CMAKE_BINARY_DIR}/layer_link_check/main.cpp)
        target_link_libraries(${library}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
        set_target_properties(${library}_link_check PROPERTIES
                              RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link_check UNITY_BUILD OFF)
        list(APPEND checks ${library}_link_check)
    endforeach()
    add_custom_target(layer_link_checks ALL DEPENDS ${checks})
endfunction()
