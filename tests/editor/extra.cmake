# The editor's units are object libraries: linked by name, not through
# editor_tools, so that their objects reach the test program.
target_link_libraries(test_editor PRIVATE editor_tools editor_app editor_controls)
include(${CMAKE_SOURCE_DIR}/editor/tools/resources/Resources.cmake)
vistelo_embed_tool_resources(test_editor)

# The run under Xvfb starts the real editor, which plays through the real
# player package, and reads the saved show back with showdump.
add_dependencies(test_editor Vistelo Player showdump)
target_compile_definitions(test_editor PRIVATE VISTELO_PROGRAM="$<TARGET_FILE:Vistelo>"
                                               VISTELO_SHOWDUMP="$<TARGET_FILE:showdump>")
find_package(X11 REQUIRED)
# The drag-and-drop run moves and presses the pointer as the mouse would.
target_link_libraries(test_editor PRIVATE X11::X11 X11::Xtst)

# The CD folder under Xvfb is made from this build's program folder: the
# player's run-time set and the start program must all be there.
add_dependencies(test_editor Rollavin Autovane elamp standard_logo help_book)
# Under the window managers the wallpaper program's and the screen saver's
# dialogs are run too, from the same folder.
add_dependencies(test_editor wallpaper slumbrix-launcher Slumbrix)
target_compile_definitions(test_editor PRIVATE VISTELO_BIN_DIR_PATH="${VISTELO_BIN_DIR}")

# The session's end under a session manager: a manager of the tests' own,
# speaking the session protocol through the same library as a desktop's.
vistelo_test_helper(SessionManagerPeer ${CMAKE_CURRENT_SOURCE_DIR}/editor/peer/SessionManagerPeer.cpp
                    LIBS X11::SM X11::ICE FOR test_editor AS SESSION_MANAGER_PEER)

# The editor's windows in the test's own process on a private X server with a
# window manager (tests/editor/onscreen): a program of their own, since the
# toolkit must start on that server, not offscreen.
vistelo_collect_sources(onscreen_srcs ${CMAKE_CURRENT_SOURCE_DIR}/editor/onscreen)
vistelo_add_gtest(test_editor_onscreen LABEL editor SOURCES ${onscreen_srcs}
                  LIBS editor_app editor_tools editor_controls Kestrun TIMEOUT ${screen_test_timeout})
target_include_directories(test_editor_onscreen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
vistelo_embed_tool_resources(test_editor_onscreen)
target_link_libraries(test_editor_onscreen PRIVATE X11::X11 X11::Xtst)
# The icon clipboard travels between two programs on that server: the other
# one is this peer.
vistelo_test_helper(ClipIconPeer ${CMAKE_CURRENT_SOURCE_DIR}/editor/peer/ClipIconPeer.cpp LIBS editor_controls
                    FOR test_editor_onscreen AS CLIPICON_PEER)
# The screen saver's settings window, from its sources: the module itself is
# a program's to load.
target_sources(test_editor_onscreen PRIVATE ${CMAKE_SOURCE_DIR}/screensaver/ScreenSaverConfig.cpp
                                            ${CMAKE_SOURCE_DIR}/screensaver/ScreenSaverSetup.cpp
                                            ${CMAKE_SOURCE_DIR}/screensaver/ScreenSaverAbout.cpp)
# The scanner assistant there reaches the test device through the scanner
# service of this build.
target_compile_definitions(test_editor_onscreen PRIVATE VISTELO_BIN_DIR_PATH="${VISTELO_BIN_DIR}")
