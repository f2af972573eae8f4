zorva_benchmark(bench_picture_cache SOURCES ${CMAKE_CURRENT_LIST_DIR}/PictureCacheBench.cpp
    DEPS kit_ui test_support devserver)
