zorva_benchmark(bench_watch_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/WatchListBench.cpp DEPS devserver)
target_compile_definitions(bench_watch_list PRIVATE
    DEVSERVER_FIXTURES="${PROJECT_SOURCE_DIR}/tools/devserver/fixtures")
