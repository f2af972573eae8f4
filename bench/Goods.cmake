zorva_benchmark(bench_goods SOURCES ${CMAKE_CURRENT_LIST_DIR}/GoodsBench.cpp
    DEPS app test_support devserver PkgConfig::GDKPIXBUF)
