# Makes the Wine prefix PREFIX ready for a test run: no Wine program of an earlier run is left
# alive in it, and wineboot has created or brought it up to date.
#   cmake -DPREFIX=<dir> -P prefix.cmake
if(NOT PREFIX)
  message(FATAL_ERROR "PREFIX is not set")
endif()
find_program(WINEBOOT wineboot REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
set(wine_env ${CMAKE_COMMAND} -E env WINEPREFIX=${PREFIX} WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml= --unset=DISPLAY)
execute_process(COMMAND ${wine_env} ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
# No display: wineboot then sets the prefix up without opening windows.
execute_process(COMMAND ${wine_env} ${WINEBOOT} --init RESULT_VARIABLE booted)
if(NOT booted EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed in ${PREFIX}: ${booted}")
endif()
# Until the server of the set-up has gone, so that the first test starts its own.
execute_process(COMMAND ${wine_env} ${WINESERVER} -w)
