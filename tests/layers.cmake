# The layers go platform < rules < data < common < lots < windows (bidding, overviews) < app, never back
# up, and the two window folders never include each other: fails, naming each file and include,
# when a file includes from a layer above its own or from the other window folder.
# Run as: cmake -DSOURCE_DIR=<repository> -P tests/layers.cmake
set(rules
    "src/platform:rules/|data/|common/|lots/|app/|bidding/|overviews/"
    "src/rules:data/|common/|lots/|app/|bidding/|overviews/"
    "src/data:common/|lots/|app/|bidding/|overviews/"
    "src/common:lots/|app/|bidding/|overviews/"
    "src/lots:app/|bidding/|overviews/"
    "src/bidding:app/|overviews/"
    "src/overviews:app/|bidding/")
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
    message(FATAL_ERROR "Includes from a layer above or across the windows:\n${faults}")
endif()
