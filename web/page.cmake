# The browser page: the program's layers compiled to WebAssembly with Emscripten, wired to the
# page by app/web_main.cpp, into one self-contained HTML file (the WebAssembly inside it):
# estate.html in the build folder, which web/seal_page.py makes of the program's estate.js and
# estate.wasm. Included by CMakeLists.txt in the browser build only.
#
# The program's key read blocks: Asyncify lets it wait for the page's key events as it waits
# for the tty.
set_target_properties(domuscan_terminal PROPERTIES EXCLUDE_FROM_ALL ON)

# The buttons Export CSV and Import CSV… run the verbs' own operations (domuscan_transfer), on a
# scratch folder in memory.
add_executable(estate_page app/web_main.cpp)
target_link_libraries(estate_page PRIVATE domuscan_dialogs domuscan_web domuscan_transfer)
domuscan_layer_includes(estate_page app PRIVATE)
set_target_properties(estate_page PROPERTIES OUTPUT_NAME estate SUFFIX .js)
# The shell with page.js in its head (web/inline_page.cmake).
set(page_shell ${CMAKE_BINARY_DIR}/shell-with-page.html)
add_custom_command(OUTPUT ${page_shell}
  COMMAND ${CMAKE_COMMAND} -DSHELL=${CMAKE_SOURCE_DIR}/web/shell.html
          -DBEFORE_JS=${CMAKE_SOURCE_DIR}/web/dav_folder.js
          -DPAGE_JS=${CMAKE_SOURCE_DIR}/web/page.js -DOUT=${page_shell}
          -P ${CMAKE_SOURCE_DIR}/web/inline_page.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/dav_folder.js
          ${CMAKE_SOURCE_DIR}/web/page.js
          ${CMAKE_SOURCE_DIR}/web/inline_page.cmake
  VERBATIM)
add_custom_target(estate_page_shell DEPENDS ${page_shell})
add_dependencies(estate_page estate_page_shell)
# The page is made anew after each link (below): a change of the shell, of the WebAssembly's
# loader or of the page's making links again.
set_property(TARGET estate_page APPEND PROPERTY LINK_DEPENDS ${page_shell}
             ${CMAKE_SOURCE_DIR}/web/program_bytes.js ${CMAKE_SOURCE_DIR}/web/seal_page.py)
target_link_options(estate_page PRIVATE
  -Os
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  # Compiled where it is read, from the bytes web/program_bytes.js hands over (the first screen
  # comes sooner than through the browser's fetch of them).
  -sWASM_ASYNC_COMPILATION=0
  --pre-js ${CMAKE_SOURCE_DIR}/web/program_bytes.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
# The page: the shell with the program's script and its WebAssembly, and the
# Content-Security-Policy (web/seal_page.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET estate_page POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/seal_page.py ${page_shell}
          $<TARGET_FILE:estate_page> $<TARGET_FILE_DIR:estate_page>/estate.wasm
          $<TARGET_FILE_DIR:estate_page>/estate.html
  VERBATIM)
