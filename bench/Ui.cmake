zorva_benchmark(bench_ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp DEPS headless_demo kit_ui PkgConfig::PANGOCAIRO)
