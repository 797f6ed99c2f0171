# The browser page's tests (tests/web/page_test.mjs): in Debian's Chromium driven by
# puppeteer-core from npm, on the page that `make web` builds into build/web/, with the native
# console's screens for the same keys from web_native_screens. Each skips, saying why, where the
# page, Chromium, Node.js or puppeteer-core is missing; tools/setup.sh puts them in place.
add_executable(web_native_screens ${CMAKE_CURRENT_LIST_DIR}/native_screens.cpp)
target_link_libraries(web_native_screens PRIVATE domuscan_test_support)
set(DOMUSCAN_WEB_PAGE ${CMAKE_SOURCE_DIR}/build/web/estate.html
    CACHE FILEPATH "The browser page the browser tests open (make web builds it)")
# Each CASE of a script is the CTest test SUITE.CASE.
function(domuscan_browser_tests suite script)
  foreach(case ${ARGN})
    if(DOMUSCAN_NODE)
      add_test(NAME ${suite}.${case}
               COMMAND ${DOMUSCAN_NODE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} ${case})
    else()
      add_test(NAME ${suite}.${case} COMMAND sh -c
               "printf '${script}: Skipped\\nNode.js (node) not found\\n[  SKIPPED ] ${suite}.${case} (0 ms)\\n'; exit 77")
    endif()
    set_tests_properties(${suite}.${case} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS web
      ENVIRONMENT "DOMUSCAN_PAGE=${DOMUSCAN_WEB_PAGE};DOMUSCAN_SOURCE_DIR=${CMAKE_SOURCE_DIR};DOMUSCAN_NATIVE_SCREENS=$<TARGET_FILE:web_native_screens>;DOMUSCAN_ESTATE=$<TARGET_FILE:estate>;DOMUSCAN_TEST_OUTPUT=${CMAKE_BINARY_DIR}/web-test")
  endforeach()
endfunction()
# One run suffices: the sanitizers have nothing to find in a page.
if(NOT DOMUSCAN_SANITIZE)
  find_program(DOMUSCAN_NODE NAMES node nodejs)
  domuscan_browser_tests(WebPage page_test.mjs
    SelfContainedWithinItsSize ContentSecurityPolicy Tour SaveKeptAcrossReload
    SampleOpenedFromDisk BreakAndExit FatalReportEnds BellRings TypedAhead TypedAheadWhileLoading
    PasteIsText SecondTabInUse InUseTabButtonsRefused OpenChecksFirst CopyAsInATerminal
    ComposedCharacter StorageThatStays ExportAndImportAsTheVerbs ImportRefusalShown ServedOverHttp)
  # The page in an office: desks on one ESTATE in a WebDAV folder of Apache httpd, which each
  # case starts for itself (tests/web/office_server.mjs, over web/office.conf); they skip where
  # Apache is missing.
  domuscan_browser_tests(WebOffice office_test.mjs
    TwoDesks KilledDesk NetworkCut ServerStopped ChangedBehindTheLock ButtonsOnTheServer WrongPassword)
endif()
