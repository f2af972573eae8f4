# How a folder of the app becomes a library, a test program or a benchmark.
# Sources are gathered from the folder itself, so adding a file needs no edit here.

function(zorva_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(ZORVA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Test programs keep each file's fixtures in an anonymous namespace inside the file's own namespace.
# In a unity batch every file counts as included, so GCC's check for header types built on
# file-local types would fire on every fixture; the per-file namespaces already keep them apart.
function(zorva_test_warnings target)
    zorva_warnings(${target})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

if(ZORVA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# zorva_library(<name> DEPS <targets...>): a library of every .cpp in the calling folder.
function(zorva_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        # A folder of headers only (for now).
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    zorva_warnings(${name})
endfunction()

# zorva_tests(<name> DEPS <targets...> [SHARDS <n>] [ZONES <zone...>] [ZONELESS_SUITES <suite...>]): one
# test program of every
# .cpp in the calling folder. Each test file keeps its helpers in a namespace named after the file,
# since the files of a program are compiled together in unity batches.
function(zorva_tests name)
    cmake_parse_arguments(ARG "" "SHARDS" "DEPS;ZONES;ZONELESS_SUITES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock)
    zorva_test_warnings(${name})
    zorva_add_test(${name} SHARDS ${ARG_SHARDS} ZONES ${ARG_ZONES} ZONELESS_SUITES ${ARG_ZONELESS_SUITES})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TestTimeouts.cmake)

# zorva_add_test(<program> [SHARDS <n>] [ZONES <zone...>] [ZONELESS_SUITES <suite...>]
# [COMMAND <launcher...>] [ENVIRONMENT <var=value...>]): registers a GoogleTest program with ctest and gives it the tests' own
# main, which keeps whatever the program and the programs it starts write under HOME in a private
# folder of its own. Tests run in Beijing time (TZ=Asia/Shanghai); with ZONES the program also runs
# once in each of those time zones (<program>@<zone>), for a program whose answers must not depend on
# the machine's zone; the ZONELESS_SUITES (whose answers are files and epoch seconds, never a day or an
# hour) run in Beijing time only. With SHARDS, each run becomes n ctest tests (<program>/<i>, <program>@<zone>/<i>),
# each running every n-th test through GoogleTest's sharding, so `ctest -j` spreads one large program
# over every core. Each of its ctest tests may run as long as cmake/TestTimeouts.cmake gives the program.
function(zorva_add_test program)
    cmake_parse_arguments(ARG "" "SHARDS" "COMMAND;ENVIRONMENT;ZONES;ZONELESS_SUITES" ${ARGN})
    set(timeout ${ZORVA_TEST_TIMEOUT_${program}})
    if(NOT timeout)
        message(FATAL_ERROR "zorva_add_test(${program}): cmake/TestTimeouts.cmake gives it no time to run in")
    endif()
    target_link_libraries(${program} PRIVATE test_main)
    set(environment "ZORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENVIRONMENT}")
    if(ZORVA_SANITIZE)
        # What the libraries below us keep for the life of the process is not the app's leak; the
        # programs a test starts inherit the list.
        list(APPEND environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan-suppressions.txt")
        # A freed block waits in quarantine, poisoned, until this much has been freed after it. The
        # default (256 MB) holds a walk's every frame and picture buffer, so each new one is fresh
        # memory the kernel must map; 64 MB still holds many frames' worth, and a walk takes a tenth
        # less time.
        list(APPEND environment "ASAN_OPTIONS=quarantine_size_mb=64")
    endif()
    set(zone_filter)
    if(ARG_ZONELESS_SUITES)
        list(TRANSFORM ARG_ZONELESS_SUITES APPEND ".*")
        list(JOIN ARG_ZONELESS_SUITES ":" zoneless)
        set(zone_filter "GTEST_FILTER=-${zoneless}")
    endif()
    foreach(zone Asia/Shanghai ${ARG_ZONES})
        if(zone STREQUAL "Asia/Shanghai")
            set(name ${program})
            set(zone_environment "TZ=${zone};${environment}")
        else()
            set(name ${program}@${zone})
            set(zone_environment "TZ=${zone};${environment};${zone_filter}")
        endif()
        if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
            add_test(NAME ${name} COMMAND ${ARG_COMMAND} $<TARGET_FILE:${program}> --gtest_brief=1)
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${zone_environment}" TIMEOUT ${timeout})
            continue()
        endif()
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(index RANGE ${last})
            add_test(NAME ${name}/${index} COMMAND ${ARG_COMMAND} $<TARGET_FILE:${program}> --gtest_brief=1)
            set_tests_properties(${name}/${index} PROPERTIES ENVIRONMENT
                "${zone_environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
                TIMEOUT ${timeout})
        endforeach()
    endforeach()
endfunction()

# zorva_benchmark(<name> SOURCES <files...> DEPS <targets...>)
function(zorva_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT TARGET benchmark::benchmark)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    zorva_warnings(${name})
endfunction()
