zorva_benchmark(bench_kept_state SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeptStateBench.cpp
    DEPS devserver test_support PkgConfig::SQLITE3)
