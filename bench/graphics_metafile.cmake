# ImageMagick's own library (with its Windows metafile reader) is the
# reference of metafile_slide_wide_pen; the metafiles are those the fuzzing
# found, where the fuzz replay keeps them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MAGICKCORE REQUIRED IMPORTED_TARGET MagickCore)
target_link_libraries(bench_graphics_metafile PRIVATE PkgConfig::MAGICKCORE)
target_compile_definitions(bench_graphics_metafile PRIVATE VISTELO_FUZZ_CRASHES_DIR="${CMAKE_SOURCE_DIR}/fuzz/crashes")
