if(NOT TARGET PkgConfig::ZLIB)
    pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET GLOBAL zlib)
endif()
zorva_benchmark(bench_http_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpClientBench.cpp
    DEPS kit_net PkgConfig::LIBCURL PkgConfig::ZLIB Threads::Threads)
