# Runs a fuzz target once over every file in the given folders:
#   cmake -DFUZZER=path -DINPUTS="dir;dir" -P replay.cmake
# Missing folders are skipped; finding no input at all is a failure, since a
# replay of nothing proves nothing.
set(files)
foreach(dir IN LISTS INPUTS)
  if(IS_DIRECTORY "${dir}")
    file(GLOB found LIST_DIRECTORIES false "${dir}/*")
    list(APPEND files ${found})
  endif()
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no inputs to replay in ${INPUTS}")
endif()
list(SORT files)

# No reader may believe a size a header claims before judging it: a single
# allocation beyond the largest any reader makes on purpose (a picture at the
# preview's limit, 128 MiB) is a finding, as is a run that holds a gigabyte.
execute_process(COMMAND "${FUZZER}" -rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=60 ${files}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed on one of its ${count} inputs (exit ${result})")
endif()
message(STATUS "replayed ${count} inputs through ${FUZZER}")
