# Run by cpack twice, so that the package's bytes do not depend on the packager's umask.
# Before the package is made (CPACK_PRE_BUILD_SCRIPTS): every folder of the tree to be packaged
# 0755, every file 0644, the program 0755. After (CPACK_POST_BUILD_SCRIPTS, CPACK_PACKAGE_FILES
# set): CPack gives each member of the .deb's ar archive (debian-binary, control.tar.gz,
# data.tar.gz) the mode its umask gave the file, so each member's header is set to 0644.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK "${entry}")
      continue()
    elseif(IS_DIRECTORY "${entry}" OR entry MATCHES "/usr/bin/[^/]+$")
      file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  return()
endif()

# An ar archive: "!<arch>\n", then per member a 60-byte header (name 16, time 12, owner 6,
# group 6, mode 8 in octal, size 10, "`\n") and the data, padded to an even length.
set(mode_field "${CPACK_TOPLEVEL_DIRECTORY}/ar-mode-0644")
file(WRITE "${mode_field}" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" size)
  set(offset 8)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                    INPUT_FILE "${mode_field}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${package}: could not set the mode of its member at byte ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
