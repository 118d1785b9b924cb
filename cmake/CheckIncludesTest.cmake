# Tests the include-boundary check on trees made here: one that keeps every
# rule passes; one that breaks them fails and names each file with the
# header it includes.
#   cmake -DVISTELO_CHECK=<CheckIncludes.cmake> -DVISTELO_WORK=<scratch dir> -P CheckIncludesTest.cmake

cmake_minimum_required(VERSION 3.25)

function(put tree path text)
  file(WRITE ${tree}/${path} "${text}\n")
endfunction()

function(check tree result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DVISTELO_SOURCE_DIR=${tree} -P ${VISTELO_CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

set(kept ${VISTELO_WORK}/kept)
file(REMOVE_RECURSE ${kept})
put(${kept} platform/ui/qt/Window.cpp "#include <QWidget>\n#include <QtCore/QString>\n#include <qglobal.h>\n#include <Qt>")
put(${kept} platform/media/Audio.cpp "#include <SDL2/SDL.h>")
put(${kept} platform/scanner/Scanner.cpp "#include <sane/sane.h>\n#include <sane/saneopts.h>")
put(${kept} platform/graphics/Text.cpp
    "#include <ft2build.h>\n#include FT_FREETYPE_H\n#include <fontconfig/fontconfig.h>\n#include <jpeglib.h>\n#include <zlib.h>")
put(${kept} imageformats/Png.cpp "#include <zlib.h>")
put(${kept} tests/imageformats/PngTest.cpp "#include <zlib.h>")
put(${kept} bench/ini.cpp "#include <QSettings>")
put(${kept} editor/app/Config.Tools.cpp "#include \"editor/app/Config.h\"")
put(${kept} editor/app/EditorStart.cpp "#include \"editor/app/Config.h\"")
put(${kept} editor/main/Vistelo.cpp "#include \"editor/app/Config.h\"")
put(${kept} tests/editor/ConfigTest.cpp "#include \"editor/app/Config.h\"")
put(${kept} editor/app/OptionsDlg.cpp "#include \"editor/app/EditorHost.h\"")
put(${kept} catalog/CatalogUnit.cpp "#include \"catalog/EditorCommands.h\"\n#include \"core/Setup.h\"")
put(${kept} player/PlayerCatalog.cpp "#include \"catalog/CatalogUnit.h\"\n#include \"player/Show.h\"")
put(${kept} screensaver/Show.h "#include \"player/SlideDisplay.h\"\n#include \"player/ShowSounds.h\"")
put(${kept} screensaver/Show.cpp "#include \"player/ShowDevices.h\"\n#include \"editor/controls/KsControls.h\"")
put(${kept} editor/main/Vistelo.h "#include \"player/LogoForm.h\"")
put(${kept} wallpaper/WallPaperShow.cpp "#include \"player/WinBackground.h\"")
put(${kept} editor/tools/VexaPaint.cpp "#include \"editor/app/PicInfoTools.h\"\n#include \"catalog/PicInfoUnit.h\"")
put(${kept} editor/app/Config.Catalog.cpp "#include \"catalog/CatalogUnit.h\"\n#include \"editor/controls/KsControls.h\"")
put(${kept} tests/player/ShowTest.cpp "#include \"player/Show.h\"\n#include \"editor/app/VisteloSetup.h\"")
put(${kept} fuzz/editor_music_links.cpp "#include \"editor/app/MusicLinks.h\"")
put(${kept} core/Plain.cpp "#include <queue>\n#include \"platform/ui/Forms.h\"\n// #include <QWidget> is only a comment")
check(${kept} result out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a tree that keeps the rules was refused:\n${out}")
endif()

set(broken ${VISTELO_WORK}/broken)
file(REMOVE_RECURSE ${broken})
# <file>|<its include line>|<the header the message names>
set(violations
  "widgets/Panel.h|#include <QWidget>|QWidget"
  "tests/ui/InputTest.cpp|#include <QKeyEvent>|QKeyEvent"
  "platform/ui/Forms.h|#include <QtCore/QString>|QtCore/QString"
  "platform/ui/Keys.cpp|  #  include <Qt>|Qt"
  "platform/graphics/Sound.cpp|#include <SDL2/SDL.h>|SDL2/SDL.h"
  "editor/tools/MultiTWAIN.cpp|#include <sane/sane.h>|sane/sane.h"
  "platform/media/Scan.cpp|#include <sane/saneopts.h>|sane/saneopts.h"
  "core/Text.cpp|#include FT_FREETYPE_H|FT_FREETYPE_H"
  "player/Fonts.cpp|#include \"fontconfig/fontconfig.h\"|fontconfig/fontconfig.h"
  "imageformats/Jpg.h|#include <jerror.h>|jerror.h"
  "imageformats/Png.h|#include <zlib.h>|zlib.h"
  "fuzz/Target.cpp|#include <zlib.h>|zlib.h"
  "editor/tools/ToolRegistration.cpp|#include \"editor/app/Config.h\"|editor/app/Config.h"
  "editor/app/OptionsDlg.cpp|#include \"editor/app/Config.h\"|editor/app/Config.h"
  "editor/app/ConfigWizard.h|#include \"editor/app/Config.h\"|editor/app/Config.h"
  "player/PlayerForm.cpp|#include <editor/app/Config.h>|editor/app/Config.h"
  "catalog/CatalogUnit.cpp|#include \"editor/app/VisteloSetup.h\"|editor/app/VisteloSetup.h"
  "catalog/CatalogGrid.h|#include \"player/SlideDisplay.h\"|player/SlideDisplay.h"
  "player/PlayerCatalog.cpp|#include \"editor/app/Preference.h\"|editor/app/Preference.h"
  "player/Show.cpp|#include \"editor/controls/KsControls.h\"|editor/controls/KsControls.h"
  "screensaver/Show.cpp|#include \"player/ShowEnd.h\"|player/ShowEnd.h"
  "wallpaper/WallPaperShow.cpp|#include \"player/PlayerSetup.h\"|player/PlayerSetup.h"
  "editor/app/Config.Show.cpp|#include \"player/Show.h\"|player/Show.h"
  "editor/app/OptionsDlg.h|#include \"editor/tools/VexaPaint.h\"|editor/tools/VexaPaint.h"
  "core/Show.cpp|#include \"catalog/CatalogGrid.h\"|catalog/CatalogGrid.h"
  "widgets/KsTimer.h|#include \"player/WinBackground.h\"|player/WinBackground.h"
  "launchers/rollavin/Main.cpp|#include \"editor/app/PicInfoTools.h\"|editor/app/PicInfoTools.h")
foreach(violation IN LISTS violations)
  string(REPLACE "|" ";" parts "${violation}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  put(${broken} ${path} "${line}")
endforeach()
check(${broken} result out)
if(result EQUAL 0)
  message(FATAL_ERROR "a tree that breaks the rules passed")
endif()
foreach(violation IN LISTS violations)
  string(REPLACE "|" ";" parts "${violation}")
  list(GET parts 0 path)
  list(GET parts 2 header)
  string(FIND "${out}" "${path} includes <${header}>" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check does not name ${path} with <${header}>:\n${out}")
  endif()
endforeach()
