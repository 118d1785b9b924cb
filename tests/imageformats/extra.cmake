# picdecode: loads a picture through the picture loader and writes it as PPM
# (and its alpha as PGM). A test utility, built with the tests and not
# installed; the differential tests run it.
vistelo_test_helper(picdecode ${CMAKE_CURRENT_SOURCE_DIR}/tools/picdecode.cpp LIBS Kestrun
                    FOR test_imageformats AS VISTELO_PICDECODE)
