# Helpers shared by the subsystem folders.
#
# Each subsystem folder is one library whose sources are the .cpp files in it and its
# subfolders, so adding a file needs no edit here.

# glimora_library(NAME [FLAT] [EXCLUDE file...] LINKS ...): a static library of the current
# folder's sources and, unless FLAT, those of its subfolders, less the EXCLUDE files (a library of
# their own in the same folder).
function(glimora_library name)
    cmake_parse_arguments(ARG "FLAT" "" "LINKS;EXCLUDE" ${ARGN})
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    if(ARG_FLAT)
        file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    endif()
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(${name} STATIC ${sources})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_FLAT)
        file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        glimora_include_root(${name} ${folder} FILES ${headers})
    else()
        glimora_include_root(${name} ${folder})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if("Qt6::Widgets" IN_LIST ARG_LINKS)
        glimora_pch(${name} widgets)
    else()
        glimora_pch(${name} core)
    endif()
endfunction()

# glimora_pch_holder(KIND LINKS ...): a small library that compiles cmake/pch/KIND.h once, with the
# flags of the targets that reuse it (same compiler options; KIND's libraries linked).
function(glimora_pch_holder kind)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    if(GLIMORA_PCH)
        add_library(glimora_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/holder.cpp)
        target_link_libraries(glimora_pch_${kind} PRIVATE ${ARG_LINKS})
        target_precompile_headers(glimora_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    endif()
endfunction()

# glimora_pch(TARGET KIND): TARGET's files read the headers of cmake/pch/KIND.h precompiled, once for
# every target of that kind, instead of parsing them each time.
function(glimora_pch target kind)
    if(GLIMORA_PCH)
        target_precompile_headers(${target} REUSE_FROM glimora_pch_${kind})
    endif()
endfunction()

# glimora_include_root(TARGET FOLDER [FILES header...]): gives TARGET an include root of its own in
# the build tree, holding FOLDER (a path under src/) as a link to the source folder, or only the
# listed headers of it. A library then sees its own headers and those of the libraries it links,
# so an include of a folder beside or above it does not compile.
function(glimora_include_root target folder)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(link ${root}/${folder})
    # Laid anew at each configure: a link left from a former layout is removed, never followed.
    if(IS_SYMLINK ${link})
        file(REMOVE ${link})
    endif()
    if(ARG_FILES)
        file(MAKE_DIRECTORY ${link})
        foreach(header IN LISTS ARG_FILES)
            if(IS_SYMLINK ${link}/${header})
                file(REMOVE ${link}/${header})
            endif()
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${link}/${header} SYMBOLIC)
        endforeach()
    else()
        get_filename_component(parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# glimora_test(NAME [APP Core|Gui|Widgets|Program] [SHARDS n] [WITHOUT_FFMPEG] LINKS ...): one
# GoogleTest program from the .cpp files of the current folder, with the one test main and the
# application object APP names (tests/support/main; Core when not given). CTest runs it as SHARDS
# processes (1 when not given), each running its share of the tests: a sanitizer build with Qt
# costs about a second to start, so a process per test would cost more than most tests. A failing
# test is named in its shard's output.
function(glimora_test name)
    cmake_parse_arguments(ARG "WITHOUT_FFMPEG" "APP;SHARDS" "LINKS" ${ARGN})
    if(NOT ARG_APP)
        set(ARG_APP Core)
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    set(main ${PROJECT_SOURCE_DIR}/tests/support/main)
    if(NOT EXISTS ${main}/app${ARG_APP}.cpp)
        message(FATAL_ERROR "glimora_test(${name}): no application kind ${ARG_APP}")
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources} ${main}/testMain.cpp ${main}/app${ARG_APP}.cpp)
    # Headers of src/ come through the libraries linked, each with its own include root.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # A program WITHOUT_FFMPEG maps FFmpeg only through the video module, as the editors do.
    if(ARG_WITHOUT_FFMPEG)
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock glimora_testsupport_core)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock glimora_testsupport)
    endif()
    if(ARG_APP STREQUAL "Program" OR ARG_APP STREQUAL "Widgets")
        glimora_pch(${name} testWidgets)
    else()
        glimora_pch(${name} testCore)
    endif()
    if(ARG_APP STREQUAL "Program")
        target_link_libraries(${name} PRIVATE glimora_platform glimora_platform_ui)
    elseif(ARG_APP STREQUAL "Widgets")
        target_link_libraries(${name} PRIVATE Qt6::Widgets)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(test ${name})
        if(ARG_SHARDS GREATER 1)
            set(test ${name}/${shard})
        endif()
        # --gtest_brief: only failures are printed, each with its test's name.
        add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
            TIMEOUT 300)
    endforeach()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order.
function(glimora_add_subfolders)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
