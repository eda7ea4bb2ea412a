# Plays one playtest script over the built-in content (or CONTENT) and fails when the run does.
#   cmake -DOFFROAD=<offroad binary> -DSCRIPT=<file.play> -DWORK=<work folder>
#         [-DCONTENT=<content folder>] [-DSCENE=<first scene>] -P RunPlaytest.cmake
# The run starts from a fresh preferences store, in its own work folder, with the user data
# folder moved into it, so a playtest never reads or writes the tester's own game data. The
# event log is kept in WORK/events.log. Nothing but --fresh (and the content and first scene)
# is passed: whatever else a script needs it sets on its own "#!" lines, so the same command
# replays it by hand.
foreach(required OFFROAD SCRIPT WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "RunPlaytest.cmake needs -D${required}=...")
    endif()
endforeach()

set(content_option)
if(DEFINED CONTENT)
    set(content_option --content "${CONTENT}")
endif()
if(DEFINED SCENE)
    list(APPEND content_option --scene "${SCENE}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${WORK}/data"
            "${OFFROAD}" run --fresh ${content_option} --script "${SCRIPT}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE events
    ERROR_VARIABLE errors)
file(WRITE "${WORK}/events.log" "${events}")

if(NOT result EQUAL 0)
    message("${events}")
    message(FATAL_ERROR "playtest ${SCRIPT} failed (exit ${result}):\n${errors}\n"
                        "event log: ${WORK}/events.log\n"
                        "replay: ${OFFROAD} run --fresh ${content_option} --script ${SCRIPT}")
endif()
