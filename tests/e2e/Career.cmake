# The whole career played twice with one seed: scene after scene in one process, and with the
# scenes side by side. Both must win every mission and print the same lines, wall times apart.
# Usage: cmake -DOFFROAD=<binary> -P Career.cmake
function(play_career jobs out)
    execute_process(COMMAND ${OFFROAD} career --jobs ${jobs}
        OUTPUT_VARIABLE lines ERROR_VARIABLE progress RESULT_VARIABLE code)
    message("${lines}")
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "offroad career --jobs ${jobs} exited with ${code}:\n${progress}")
    endif()
    # The summary and the wall times differ from run to run; the rest must not.
    string(REGEX REPLACE "\ncareer: [^\n]*" "" lines "${lines}")
    string(REGEX REPLACE ", [0-9.]+ s wall" "" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

play_career(2 side_by_side)
play_career(1 in_turn)
if(NOT side_by_side STREQUAL in_turn)
    message(FATAL_ERROR "the two runs differ:\n--- --jobs 2\n${side_by_side}\n--- --jobs 1\n${in_turn}")
endif()
