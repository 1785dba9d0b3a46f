# Coverage-guided fuzz targets of what a connection can send (docs/tests.md). Each target is one
# file of tests/fuzz/ with its seed corpus in tests/fuzz/corpus/<target>/.
# - Ordinary build: replay_<target> feeds the corpus to the target; the test Fuzz.<target>.Corpus.
# - BRINTAL_FUZZ=ON (clang++ only): everything is built for libFuzzer, and fuzz_<target> runs for
#   BRINTAL_FUZZ_SECONDS as the test Fuzz.<target>.Run, labelled "fuzz", which scripts/test
#   leaves out. New inputs go to the build folder; findings to <build>/fuzz-findings/.
# Each target with the library it tests.
set(FUZZ_TARGETS frame:platform_core message:platform_core clientstatement:appserver_core
                 apply:appserver_core)
set(FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz)

foreach(entry IN LISTS FUZZ_TARGETS)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 t)
    list(GET entry 1 library)
    if(BRINTAL_FUZZ)
        add_executable(fuzz_${t} ${FUZZ_DIR}/${t}.cpp)
        target_link_libraries(fuzz_${t} PRIVATE ${library})
        target_include_directories(fuzz_${t} PRIVATE tests)
        target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
        set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${t})
        set(findings ${CMAKE_BINARY_DIR}/fuzz-findings)
        file(MAKE_DIRECTORY ${work} ${findings})
        add_test(NAME Fuzz.${t}.Run
                 COMMAND fuzz_${t} -max_total_time=${BRINTAL_FUZZ_SECONDS} -timeout=10
                         -rss_limit_mb=2048 -artifact_prefix=${findings}/${t}-
                         ${work} ${FUZZ_DIR}/corpus/${t})
        math(EXPR limit "${BRINTAL_FUZZ_SECONDS} + 300")
        set_tests_properties(Fuzz.${t}.Run PROPERTIES LABELS fuzz TIMEOUT ${limit})
    elseif(BRINTAL_TESTS)
        add_executable(replay_${t} ${FUZZ_DIR}/${t}.cpp ${FUZZ_DIR}/replaymain.cpp)
        target_link_libraries(replay_${t} PRIVATE ${library})
        target_include_directories(replay_${t} PRIVATE tests)
        add_test(NAME Fuzz.${t}.Corpus COMMAND replay_${t} ${FUZZ_DIR}/corpus/${t})
    endif()
endforeach()
