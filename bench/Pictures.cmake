zorva_benchmark(bench_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/PicturesBench.cpp
    DEPS kit_ui test_support devserver PkgConfig::GDKPIXBUF)
if(TARGET bench_pictures)
    target_compile_definitions(bench_pictures PRIVATE ZORVA_BUNDLE="${PROJECT_SOURCE_DIR}/resources/PLEMO.bundle")
endif()
