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

# glimora_test(NAME [APP Core|Gui|Widgets|Program] LINKS ...): one GoogleTest program from the .cpp
# files of the current folder, with the one test main and the application object APP names
# (tests/support/main; Core when not given).
function(glimora_test name)
    cmake_parse_arguments(ARG "" "APP" "LINKS" ${ARGN})
    if(NOT ARG_APP)
        set(ARG_APP Core)
    endif()
    set(main ${PROJECT_SOURCE_DIR}/tests/support/main)
    if(NOT EXISTS ${main}/app${ARG_APP}.cpp)
        message(FATAL_ERROR "glimora_test(${name}): no application kind ${ARG_APP}")
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources} ${main}/testMain.cpp ${main}/app${ARG_APP}.cpp)
    # Headers of src/ come through the libraries linked, each with its own include root.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock glimora_testsupport)
    if(ARG_APP STREQUAL "Program")
        target_link_libraries(${name} PRIVATE glimora_platform glimora_platform_ui)
    elseif(ARG_APP STREQUAL "Widgets")
        target_link_libraries(${name} PRIVATE Qt6::Widgets)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1"
                   TIMEOUT 300)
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
