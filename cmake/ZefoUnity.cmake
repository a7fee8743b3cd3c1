# Unity builds: each target compiles its sources in batches of eight, one compiler run per batch. The
# headers (the standard library, Qt, Eigen, GoogleTest, our own) are then parsed once per batch instead of
# once per file, which cuts the compile time of the test programs by three quarters and of the libraries by
# two thirds: what keeps a cold CI build on two cores inside its budget.
#
# Files that cannot share a batch (their file-local names, in anonymous namespaces, repeat names of other
# files of the same target) are listed in cmake/unity_separate.txt and compile on their own, and so does
# every wrapper file (*_in_force.cpp): it defines ZEFO_IN_FORCE_DEFINITIONS before its includes, and the
# mark (base/in_force_mark.h) is read once per compiler run, so a batch it opened marked nothing in the
# files after it (tools/in_force_links.py checks that each has an object of its own). A new file
# that collides with its batch fails with "redefinition of ..." inside a Unity/unity_N_cxx.cxx: rename the
# file-local name, or add the file to the list. -DZEFO_UNITY_BUILD=OFF builds every file on its own.
option(ZEFO_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(ZEFO_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per batch of a unity build")
if(ZEFO_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZEFO_UNITY_BATCH_SIZE})
    # GCC takes the batched .cpp files for headers and warns that a test class derives from a fixture in
    # an anonymous namespace; in a batch that is what each file meant, so the warning says nothing.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# zefo_unity_separate_files()
# Marks the files of cmake/unity_separate.txt and the wrapper files to compile on their own in every folder
# of the build, since a source file's properties belong to the folder that adds the target (the sanitized
# copies and the tests add the same files in other folders).
function(zefo_unity_separate_files)
    if(NOT ZEFO_UNITY_BUILD)
        return()
    endif()
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity_separate.txt lines REGEX "^[^#]")
    # The wrapper files too (a new one is added to its CMakeLists, which configures the build again).
    file(GLOB_RECURSE wrappers RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/src/*_in_force.cpp ${PROJECT_SOURCE_DIR}/tests/*_in_force.cpp)
    list(APPEND lines ${wrappers})
    # An edit of the list configures the build again.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/unity_separate.txt)
    set(files)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${line})
            message(WARNING "cmake/unity_separate.txt names ${line}, which does not exist (moved or removed?)")
        elseif(line)
            list(APPEND files ${PROJECT_SOURCE_DIR}/${line})
        endif()
    endforeach()
    set(folders ${PROJECT_SOURCE_DIR})
    set(index 0)
    list(LENGTH folders count)
    while(index LESS count)
        list(GET folders ${index} folder)
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        math(EXPR index "${index} + 1")
        list(LENGTH folders count)
    endwhile()
    set_source_files_properties(${files} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
