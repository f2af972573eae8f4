zorva_benchmark(bench_home SOURCES ${CMAKE_CURRENT_LIST_DIR}/HomeBench.cpp DEPS app headless_driver devserver)
if(TARGET bench_home)
    target_compile_definitions(bench_home PRIVATE
        ZORVA_DEVSERVER_FIXTURES="${PROJECT_SOURCE_DIR}/tools/devserver/fixtures")
endif()
