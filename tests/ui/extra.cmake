# A small form to look at under Xvfb (not run by the tests).
vistelo_test_helper(ui_demo ${CMAKE_CURRENT_SOURCE_DIR}/ui/demo/UiDemo.cpp LIBS platform_ui)

# A form that counts how often its windows reach a real X server's screen.
vistelo_test_helper(PresentCountProbe ${CMAKE_CURRENT_SOURCE_DIR}/ui/probe/PresentCountProbe.cpp LIBS platform_ui
                    FOR test_ui AS PRESENT_COUNT_PROBE_PROGRAM)

# A screen-saver service for the tests that keep the screen awake: it answers
# on a private session bus and records the calls.
pkg_check_modules(DBUS1 REQUIRED IMPORTED_TARGET dbus-1)
vistelo_test_helper(ScreenSaverService ${CMAKE_SOURCE_DIR}/tests/support/ScreenSaverService.cpp LIBS PkgConfig::DBUS1
                    FOR test_ui AS SCREENSAVER_SERVICE_PROGRAM)

# The wallpaper tests read the root window of a private X server.
find_package(X11 REQUIRED)
target_link_libraries(test_ui PRIVATE X11::X11)

# A form that tells the toolkit's key event of each X key beside the layer's;
# the test types to it through the X server.
vistelo_test_helper(XKeysProbe ${CMAKE_CURRENT_SOURCE_DIR}/ui/probe/XKeysProbe.cpp LIBS platform_ui
                    FOR test_ui AS X_KEYS_PROBE_PROGRAM)
target_link_libraries(test_ui PRIVATE X11::Xtst)
