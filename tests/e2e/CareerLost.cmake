# A mission the career cannot win: on a copy of the content whose moves for scene 2's bog give
# the driver one second to reach a waypoint, `offroad career` names the mission, the waypoint
# and the last lines of the event log, plays nothing more of the scene and exits with 1.
# Usage: cmake -DOFFROAD=<binary> -DCONTENT=<content> -DWORK=<folder> -P CareerLost.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
file(WRITE ${WORK}/content/career/Level2_s1.play
    "wait 1.5s\ndrive to States/State1/AutoRoute/WP4 speed 25 timeout 1\n")
# The content is named from the working folder, as a user would type it.
execute_process(COMMAND ${OFFROAD} career --content content --scene Level2 WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE out ERROR_VARIABLE progress RESULT_VARIABLE code)
message("${out}")
if(NOT code EQUAL 1)
    message(FATAL_ERROR "expected exit code 1, got ${code}:\n${progress}")
endif()
foreach(expected
        "Level2 state 0 (code 20): won"
        "Level2 state 1 (code 21): LOST"
        "Level2_s1.play:2: drive to States/State1/AutoRoute/WP4 speed 25 timeout 1: timed out"
        "heading for waypoint 1 of 1"
        "    | ["
        "Level2 state 2 (code 22): not played"
        "career: 1 of 9 missions won")
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the output lacks \"${expected}\"")
    endif()
endforeach()
