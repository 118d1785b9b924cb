# The scanner layer runs the scanner service that the build puts beside the
# programs.
target_compile_definitions(test_scanner PRIVATE VISTELO_BIN_DIR_PATH="${VISTELO_BIN_DIR}")
