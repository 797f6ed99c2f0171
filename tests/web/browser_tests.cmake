# The browser page's tests (tests/web/page_test.mjs), on the page that `make web` builds into
# build/web/ (the fixture WebPage.Build builds it first, so that the tests open the page of
# these sources), with the native console's screens for the same keys from
# web_native_screens. Every case runs in Debian's Chromium driven by puppeteer-core from npm;
# those any browser can run run again in Firefox ESR (puppeteer-core too) and in WebKitGTK
# (its WebDriver and MiniBrowser under Xvfb): WebPage.Firefox.*, WebPage.WebKit.*. Each skips,
# saying why, where the page's toolchain, the browser, Node.js or puppeteer-core is missing;
# tools/setup.sh puts them in place.
add_executable(web_native_screens ${CMAKE_CURRENT_LIST_DIR}/native_screens.cpp)
target_link_libraries(web_native_screens PRIVATE domuscan_test_support)
set(DOMUSCAN_WEB_PAGE ${CMAKE_SOURCE_DIR}/build/web/estate.html
    CACHE FILEPATH "The browser page the browser tests open (make web builds it)")
# One run suffices: the sanitizers have nothing to find in a page.
if(NOT DOMUSCAN_SANITIZE)
  find_program(DOMUSCAN_NODE NAMES node nodejs)
  find_program(DOMUSCAN_EMCC NAMES emcc)
  # The page the tests open, built from these sources before them.
  # A user who may not write build/web (the suite's run as nobody) tests the page as built.
  if(DOMUSCAN_EMCC)
    add_test(NAME WebPage.Build COMMAND sh -c
             "if [ -e \"$1/build/web\" ] && [ ! -w \"$1/build/web\" ]; then echo 'build/web is not this user'\\''s to build in: the tests open the page as it was built'; exit 0; fi; exec make -C \"$1\" web"
             sh ${CMAKE_SOURCE_DIR})
  else()
    add_test(NAME WebPage.Build COMMAND sh -c
             "printf 'WebPage.Build: Skipped\\nemscripten (emcc) not found: the page is not built\\n[  SKIPPED ] WebPage.Build (0 ms)\\n'; exit 77")
  endif()
  set_tests_properties(WebPage.Build PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS web
                       FIXTURES_SETUP web_page RUN_SERIAL ON)
  set(every_engine Tour SaveKeptAcrossReload SecondTabInUse ExportAndImportAsTheVerbs PasteIsText
      CopyAsInATerminal InUseTabButtonsRefused OpenChecksFirst ContentSecurityPolicy
      KeyboardRouteToButtons ScreenReaderHearsEachAnswerOnce ReportInItsOwnBox ImportRefusalShown
      BreakAndExit FileReportThenTheMenu BellRings SampleOpenedFromDisk ServedOverHttp)
  # These need puppeteer's page (a script before the page's own, the display's scale, an 18 MB
  # file handed to the page).
  set(puppeteer_engines TypedAhead RowsMeetAtAnyScale ZoomEnlargesTheScreen
      ImportOfEighteenMegabytes)
  # Every case runs in Chromium; the cases are named once, in page_test.mjs: each `async Name(`
  # of its `cases`. The rest need Chromium's DevTools protocol (a slowed processor, an input
  # method, cleared site data, emulated media) or only make sense once (the page's file).
  set(page_test ${CMAKE_CURRENT_LIST_DIR}/page_test.mjs)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page_test})
  file(STRINGS ${page_test} page_cases REGEX "^  async [A-Z][A-Za-z]*\\(")
  list(TRANSFORM page_cases REPLACE "^  async ([A-Za-z]+)\\(.*" "\\1")
  set(runs)
  foreach(case ${page_cases})
    list(APPEND runs "${case}|chromium|WebPage.${case}|page_test.mjs")
  endforeach()
  foreach(case ${every_engine} ${puppeteer_engines})
    list(APPEND runs "${case}|firefox|WebPage.Firefox.${case}|page_test.mjs")
  endforeach()
  foreach(case ${every_engine})
    list(APPEND runs "${case}|webkit|WebPage.WebKit.${case}|page_test.mjs")
  endforeach()
  # The page in an office: desks on one ESTATE in a WebDAV folder of Apache httpd, which each
  # case starts for itself (tests/web/office_server.mjs, over web/office.conf), in Chromium and
  # Firefox (WebKit's driver answers no server's password); they skip where Apache is missing.
  foreach(case TwoDesks KilledDesk NetworkCut ServerStopped ChangedBehindTheLock
               ButtonsOnTheServer WrongPassword)
    list(APPEND runs "${case}|chromium|WebOffice.${case}|office_test.mjs"
                     "${case}|firefox|WebOffice.Firefox.${case}|office_test.mjs")
  endforeach()
  foreach(run ${runs})
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 case)
    list(GET run 1 engine)
    list(GET run 2 name)
    list(GET run 3 script)
    if(DOMUSCAN_NODE)
      add_test(NAME ${name}
               COMMAND ${DOMUSCAN_NODE} ${CMAKE_CURRENT_LIST_DIR}/${script} ${case} ${engine})
    else()
      add_test(NAME ${name} COMMAND sh -c
               "printf '${script}: Skipped\\nNode.js (node) not found\\n[  SKIPPED ] ${name} (0 ms)\\n'; exit 77")
    endif()
    set_tests_properties(${name} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS web FIXTURES_REQUIRED web_page
      ENVIRONMENT "DOMUSCAN_PAGE=${DOMUSCAN_WEB_PAGE};DOMUSCAN_SOURCE_DIR=${CMAKE_SOURCE_DIR};DOMUSCAN_NATIVE_SCREENS=$<TARGET_FILE:web_native_screens>;DOMUSCAN_ESTATE=$<TARGET_FILE:estate>;DOMUSCAN_TEST_OUTPUT=${CMAKE_BINARY_DIR}/web-test")
  endforeach()
endif()
