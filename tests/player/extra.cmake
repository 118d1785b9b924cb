# The player package's units are tested in test_player from their sources
# (every unit of the folder, so a new one needs no list edit) and the
# libraries the package links, with the resources they load.
vistelo_collect_sources(player_unit_srcs ${CMAKE_SOURCE_DIR}/player)
get_target_property(player_shared_srcs player_shared SOURCES)
list(REMOVE_ITEM player_unit_srcs ${player_shared_srcs})
target_sources(test_player PRIVATE ${player_unit_srcs})
target_link_libraries(test_player PRIVATE player_shared)
vistelo_embed_resources(test_player BITMAP BigQuestion ${CMAKE_SOURCE_DIR}/player/resources/BigQuestion.bmp)
# Tests write their show files with the editor's show writer.
target_link_libraries(test_player PRIVATE editor_app)
# The standard logo is drawn by the build beside the programs.
add_dependencies(test_player standard_logo)
target_compile_definitions(test_player PRIVATE STANDARD_LOGO_FOLDER="${VISTELO_BIN_DIR}/")

# The recording screen-saver service on a private session bus.
add_dependencies(test_player ScreenSaverService)
target_compile_definitions(test_player PRIVATE SCREENSAVER_SERVICE_PROGRAM="$<TARGET_FILE:ScreenSaverService>")

# The package's and the screen saver's copies of the shared libraries stay
# private to them, so every load of the package starts afresh.
find_program(READELF_PROGRAM readelf REQUIRED)
add_test(NAME player_private_shared_units
  COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF_PROGRAM} "-DMODULES=$<TARGET_FILE:Player>;$<TARGET_FILE:Slumbrix>"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/player/PrivateSharedUnits.cmake)
set_tests_properties(player_private_shared_units PROPERTIES LABELS player TIMEOUT ${vistelo_test_timeout})

# The player's help is read from the book this build ships beside the
# programs.
add_dependencies(test_player help_book)
target_compile_definitions(test_player PRIVATE VISTELO_BIN_DIR_PATH="${VISTELO_BIN_DIR}")
