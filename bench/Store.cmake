zorva_benchmark(bench_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoreBench.cpp DEPS app_store test_support PkgConfig::SQLITE3)
