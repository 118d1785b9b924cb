# The show-file writer lives in the editor's application library; the core
# tests write shows through it.
if(TARGET test_core)
  target_link_libraries(test_core PRIVATE editor_app)
endif()

# showdump: prints what the show and show-list readers make of a file, as
# JSON. A test utility, built with the tests and not installed.
vistelo_test_helper(showdump ${CMAKE_CURRENT_SOURCE_DIR}/tools/showdump.cpp LIBS Kestrun
                    FOR test_core AS VISTELO_SHOWDUMP)

# Icons and bitmaps the core units load from the test program's resources.
if(TARGET test_core)
  vistelo_embed_resources(test_core
    ICON RED16 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/core/red16.ico
    GROUP_ICON "#101" ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/core/red16.ico
    BITMAP IL_FULL ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/core/imagelist16.bmp
    BITMAP IL_SMALL ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/core/imagelist8x6.bmp)
endif()
