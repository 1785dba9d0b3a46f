# The layers go platform < data < common < windows (bidding, overviews) < app, never back up:
# fails, naming each file and include, when a file includes from a layer above its own.
# Run as: cmake -DSOURCE_DIR=<repository> -P tests/layers.cmake
set(rules
    "src/platform:data/|common/|app/|bidding/|overviews/"
    "src/data:common/|app/|bidding/|overviews/"
    "src/common:app/|bidding/|overviews/"
    "src/bidding:app/"
    "src/overviews:app/")
set(faults "")
foreach(rule IN LISTS rules)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 above)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(f IN LISTS files)
        file(STRINGS "${f}" includes REGEX "^#include \"(${above})")
        foreach(line IN LISTS includes)
            file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
            string(APPEND faults "${rel}: ${line}\n")
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "Includes from a layer above:\n${faults}")
endif()
