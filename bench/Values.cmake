zorva_benchmark(bench_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/ValueBench.cpp DEPS kit_base)
