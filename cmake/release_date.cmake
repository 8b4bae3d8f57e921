# The release's time: the commit's. SNOWRACE_COMMIT_TIME is seconds since
# 1970, SNOWRACE_RELEASE_DATE its day (UTC) for the metainfo and the manual
# page. A git checkout asks git; an unpacked source archive, which has no
# .git, reads cmake/commit_time.txt, which git archive filled in
# (.gitattributes); only a tree with neither takes SOURCE_DATE_EPOCH. The
# commit's time comes first because it is the upstream version's own: a
# Debian build sets SOURCE_DATE_EPOCH to its changelog entry's time, which
# a later Debian revision of the same version moves.
set(commit_time_file ${CMAKE_CURRENT_LIST_DIR}/commit_time.txt)
set(SNOWRACE_COMMIT_TIME "")
if(EXISTS ${CMAKE_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct HEAD
                    OUTPUT_VARIABLE SNOWRACE_COMMIT_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(commit_time_source "git log")
  # A new commit changes the date: configure again when HEAD moves.
  foreach(head_file HEAD logs/HEAD)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --git-path ${head_file}
                    OUTPUT_VARIABLE head_path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(head_path)
      get_filename_component(head_path "${head_path}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      if(EXISTS "${head_path}")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_path}")
      endif()
    endif()
  endforeach()
else()
  file(STRINGS ${commit_time_file} SNOWRACE_COMMIT_TIME LIMIT_COUNT 1)
  set(commit_time_source "${commit_time_file}")
  if(NOT SNOWRACE_COMMIT_TIME MATCHES "^[0-9]+$" AND DEFINED ENV{SOURCE_DATE_EPOCH})
    set(SNOWRACE_COMMIT_TIME "$ENV{SOURCE_DATE_EPOCH}")
    set(commit_time_source "SOURCE_DATE_EPOCH")
  endif()
endif()
if(NOT SNOWRACE_COMMIT_TIME MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The commit's time could not be read from ${commit_time_source} (got \"${SNOWRACE_COMMIT_TIME}\"): "
                      "build from a git checkout, from an archive that git archive made, or with SOURCE_DATE_EPOCH set")
endif()
execute_process(COMMAND env LC_ALL=C date -u -d "@${SNOWRACE_COMMIT_TIME}" +%Y-%m-%d
                OUTPUT_VARIABLE SNOWRACE_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT SNOWRACE_RELEASE_DATE)
  message(FATAL_ERROR "date could not read the commit time ${SNOWRACE_COMMIT_TIME}")
endif()
