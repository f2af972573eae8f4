zorva_benchmark(bench_kept_state SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeptStateBench.cpp
    DEPS devserver test_support PkgConfig::SQLITE3 PkgConfig::HTTPLIB)
if(TARGET bench_kept_state)
    target_compile_definitions(bench_kept_state PRIVATE
        DEVSERVER_FIXTURES="${PROJECT_SOURCE_DIR}/tools/devserver/fixtures")
endif()
