zorva_benchmark(bench_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RequestsBench.cpp DEPS app_net devserver test_support)
