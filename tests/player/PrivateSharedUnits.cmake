# The player package and the screen saver link their own copies of the
# libraries they share with the programs (catalog, player_shared). Those
# copies must stay private to the module: a global of theirs that the module
# exported or imported would be bound to the editor's copy when the editor
# loads the package, and would outlive the package's unload, so the next
# playback would start with the last one's state. A unique symbol would keep
# the package in memory after dlclose for the same effect.
#   cmake -DREADELF=<readelf> -DMODULES=<module;...> -P PrivateSharedUnits.cmake

# The shared libraries' globals that a playback sets and the next expects
# at their start values.
set(globals PicInfoAccessMethod AccessVistelo PicListAccess CatalogAccess CatalogSortMode OrigWidth OrigHeight)

foreach(module IN LISTS MODULES)
  execute_process(COMMAND ${READELF} --dyn-syms --wide ${module}
    RESULT_VARIABLE result OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read ${module}: ${errors}")
  endif()
  if(NOT symbols MATCHES "FUNC")
    message(FATAL_ERROR "${module} has no dynamic symbols to check: ${symbols}")
  endif()
  foreach(global IN LISTS globals)
    # Names are bare (C++ variables at namespace scope are not mangled).
    if(symbols MATCHES "[ \t]${global}\n")
      message(FATAL_ERROR "${module} reaches ${global} across its boundary")
    endif()
  endforeach()
  if(symbols MATCHES "UNIQUE[^\n]*")
    message(FATAL_ERROR "${module} has a unique symbol and stays loaded: ${CMAKE_MATCH_0}")
  endif()
endforeach()
