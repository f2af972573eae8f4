zorva_benchmark(bench_share SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShareBench.cpp DEPS app)
