if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
zorva_benchmark(bench_http_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpClientBench.cpp
    DEPS kit_net PkgConfig::HTTPLIB Threads::Threads)
