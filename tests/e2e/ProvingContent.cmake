# Makes the content the proving-ground playtests play on: the game's own content with the second
# career scene's place in the build list taken by the proving ground, a flat test level with
# its mud patch and side ramp, so vehicle tests stand on ground that does not change with the
# career's landscapes.
#   cmake -DCONTENT=<content folder> -DPROVING=<tests/e2e/proving> -DOUT=<folder> -P ProvingContent.cmake
foreach(required CONTENT PROVING OUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "ProvingContent.cmake needs -D${required}=...")
    endif()
endforeach()

file(COPY "${CONTENT}/" DESTINATION "${OUT}")
file(COPY "${PROVING}/Level2.json" DESTINATION "${OUT}/proving")
file(READ "${CONTENT}/build.json" list)
string(REPLACE "\"scenes/Level2.json\"" "\"proving/Level2.json\"" proving "${list}")
if(proving STREQUAL list)
    message(FATAL_ERROR "the build list names no scenes/Level2.json for the proving ground to stand in for")
endif()
file(WRITE "${OUT}/build.json.new" "${proving}")
file(COPY_FILE "${OUT}/build.json.new" "${OUT}/build.json" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/build.json.new")
