zorva_benchmark(bench_album SOURCES ${CMAKE_CURRENT_LIST_DIR}/AlbumBench.cpp DEPS kit_services test_support)
