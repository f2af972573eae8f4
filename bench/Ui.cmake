zorva_benchmark(bench_ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp DEPS headless_walks kit_ui PkgConfig::PANGOCAIRO)
if(TARGET bench_ui)
    target_compile_definitions(bench_ui PRIVATE
        ZORVA_FEED_FIXTURE="${PROJECT_SOURCE_DIR}/tools/devserver/fixtures/api/Goods/getTagGoodsList_v1.json")
endif()
