# The metafile tests replay the files the fuzzing found, from where the fuzz
# replay keeps them.
target_compile_definitions(test_graphics PRIVATE VISTELO_FUZZ_CRASHES_DIR="${CMAKE_SOURCE_DIR}/fuzz/crashes")
