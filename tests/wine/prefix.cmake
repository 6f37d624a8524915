# Makes the Wine prefix PREFIX ready for a test run: no Wine program of an earlier run is left
# alive in it, and wineboot has created or brought it up to date. Wine makes its server's
# directory in TMPDIR: every Wine process of the prefix runs with TMPDIR=PREFIX/tmp, which this
# empties once the prefix's server is gone, so that nothing of Wine's stays in /tmp.
#   cmake -DPREFIX=<dir> -P prefix.cmake
if(NOT PREFIX)
  message(FATAL_ERROR "PREFIX is not set")
endif()
find_program(WINEBOOT wineboot REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
set(wine_env ${CMAKE_COMMAND} -E env WINEPREFIX=${PREFIX} TMPDIR=${PREFIX}/tmp WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml= --unset=DISPLAY)
file(MAKE_DIRECTORY ${PREFIX}/tmp)
# Returns once the server has gone.
execute_process(COMMAND ${wine_env} ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${PREFIX}/tmp)
file(MAKE_DIRECTORY ${PREFIX}/tmp)
# No display: wineboot then sets the prefix up without opening windows.
execute_process(COMMAND ${wine_env} ${WINEBOOT} --init RESULT_VARIABLE booted)
if(NOT booted EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed in ${PREFIX}: ${booted}")
endif()
# Until the server of the set-up has gone, so that the first test starts its own.
execute_process(COMMAND ${wine_env} ${WINESERVER} -w)
