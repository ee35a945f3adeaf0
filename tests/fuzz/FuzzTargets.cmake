# The fuzz targets (tests/fuzz) are built natively with clang beside the
# cross-compiled program, and each runs as a test for a bounded time over its
# committed seeds, side by side with the other tests. Run one longer by hand
# as the README says.
include(ExternalProject)
find_program(CORVANEL_FUZZ_CXX NAMES clang++ REQUIRED)
find_program(CORVANEL_FUZZ_CC NAMES clang REQUIRED)
set(CORVANEL_FUZZ_DIR "${CMAKE_BINARY_DIR}/fuzz")
ExternalProject_Add(fuzz_targets
  SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}"
  BINARY_DIR "${CORVANEL_FUZZ_DIR}"
  CMAKE_ARGS -DCMAKE_C_COMPILER=${CORVANEL_FUZZ_CC} -DCMAKE_CXX_COMPILER=${CORVANEL_FUZZ_CXX}
             -DTHIRD_PARTY_DIR=${THIRD_PARTY_DIR} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

set(CORVANEL_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs in the tests")
# name, seed folder under tests/fuzz/seeds, then libFuzzer options.
function(corvanel_fuzz_test name seeds)
  add_test(NAME fuzz_${name}
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-fuzzer.sh" "${CORVANEL_FUZZ_DIR}/${name}_fuzzer"
                   "${CMAKE_CURRENT_LIST_DIR}/seeds/${seeds}" "${CORVANEL_FUZZ_DIR}/${name}-run"
                   ${CORVANEL_FUZZ_SECONDS} ${ARGN})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
endfunction()

# The picture header check allocates nothing of its own: a large block is a
# fault.
corvanel_fuzz_test(picture pictures -malloc_limit_mb=512)
corvanel_fuzz_test(service_json service-json)
corvanel_fuzz_test(short_code short-codes)
corvanel_fuzz_test(skin_xml skin-xml)
