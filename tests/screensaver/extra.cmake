# The screen saver's units are tested from their sources, with the launcher's
# translation of daemon command lines and the playback window's units it
# shares (player_shared).
vistelo_collect_sources(screensaver_unit_srcs ${CMAKE_SOURCE_DIR}/screensaver)
target_sources(test_screensaver PRIVATE ${screensaver_unit_srcs}
  ${CMAKE_SOURCE_DIR}/screensaver/launcher/DaemonArguments.cpp
  ${CMAKE_SOURCE_DIR}/screensaver/launcher/CommandLineCheck.cpp)

# The saver under Xvfb: the real launcher and module, a show written with the
# editor's show writer, the private server watched through Xlib (and its
# screen-saver extension, for a locker's hook).
add_dependencies(test_screensaver slumbrix-launcher Slumbrix)
target_link_libraries(test_screensaver PRIVATE editor_app player_shared)
find_package(X11 REQUIRED)
target_link_libraries(test_screensaver PRIVATE X11::X11 X11::Xfixes X11::Xss)
target_compile_definitions(test_screensaver PRIVATE SLUMBRIX_LAUNCHER="$<TARGET_FILE:slumbrix-launcher>")

# A signal gives the screen-saver service its request back: the recording
# service on a private session bus hears it.
add_dependencies(test_screensaver ScreenSaverService)
target_compile_definitions(test_screensaver PRIVATE SCREENSAVER_SERVICE_PROGRAM="$<TARGET_FILE:ScreenSaverService>")
