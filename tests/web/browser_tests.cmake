# The browser page's tests (tests/web/page_test.mjs): in Debian's Chromium driven by
# puppeteer-core from npm, on the page that `make web` builds into build/web/, with the native
# console's screens for the same keys from web_native_screens. Each skips, saying why, where the
# page, Chromium, Node.js or puppeteer-core is missing; tools/setup.sh puts them in place.
add_executable(web_native_screens ${CMAKE_CURRENT_LIST_DIR}/native_screens.cpp)
target_link_libraries(web_native_screens PRIVATE domuscan_test_support)
set(DOMUSCAN_WEB_PAGE ${CMAKE_SOURCE_DIR}/build/web/estate.html
    CACHE FILEPATH "The browser page the browser tests open (make web builds it)")
# One run suffices: the sanitizers have nothing to find in a page.
if(NOT DOMUSCAN_SANITIZE)
  find_program(DOMUSCAN_NODE NAMES node nodejs)
  # The cases are named once, in page_test.mjs: each `async Name(` of its `cases`.
  set(page_test ${CMAKE_CURRENT_LIST_DIR}/page_test.mjs)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page_test})
  file(STRINGS ${page_test} page_cases REGEX "^  async [A-Z][A-Za-z]*\\(")
  list(TRANSFORM page_cases REPLACE "^  async ([A-Za-z]+)\\(.*" "\\1")
  foreach(case ${page_cases})
    if(DOMUSCAN_NODE)
      add_test(NAME WebPage.${case}
               COMMAND ${DOMUSCAN_NODE} ${CMAKE_CURRENT_LIST_DIR}/page_test.mjs ${case})
    else()
      add_test(NAME WebPage.${case} COMMAND sh -c
               "printf 'page_test.mjs: Skipped\\nNode.js (node) not found\\n[  SKIPPED ] WebPage.${case} (0 ms)\\n'; exit 77")
    endif()
    set_tests_properties(WebPage.${case} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS web
      ENVIRONMENT "DOMUSCAN_PAGE=${DOMUSCAN_WEB_PAGE};DOMUSCAN_SOURCE_DIR=${CMAKE_SOURCE_DIR};DOMUSCAN_NATIVE_SCREENS=$<TARGET_FILE:web_native_screens>;DOMUSCAN_ESTATE=$<TARGET_FILE:estate>;DOMUSCAN_TEST_OUTPUT=${CMAKE_BINARY_DIR}/web-test")
  endforeach()
endif()
