zorva_benchmark(bench_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilesBench.cpp DEPS kit_base test_support)
