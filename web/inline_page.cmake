# Writes the page's shell with page.js inside its head (cmake -P, from page.cmake): the page's
# key events are caught from its first line of script on, while the program's much longer
# script that follows is still being read.
#   cmake -DSHELL=shell.html [-DBEFORE_JS=dav_folder.js] -DPAGE_JS=page.js -DOUT=shell-with-page.html
#         -P inline_page.cmake
file(READ "${SHELL}" shell)
file(READ "${PAGE_JS}" page)
# BEFORE_JS: a script that page.js builds on (the office's WebDAV folder), put before it.
if(BEFORE_JS)
  file(READ "${BEFORE_JS}" before)
  string(PREPEND page "${before}")
endif()
string(FIND "${shell}" "{{{ PAGE_SCRIPT }}}" at)
if(at LESS 0)
  message(FATAL_ERROR "${SHELL} has no {{{ PAGE_SCRIPT }}}")
endif()
string(REPLACE "{{{ PAGE_SCRIPT }}}" "${page}" shell "${shell}")
file(WRITE "${OUT}" "${shell}")
