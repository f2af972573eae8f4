zorva_benchmark(bench_lists SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListsBench.cpp DEPS kit_ui test_support)
