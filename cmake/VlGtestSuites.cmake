# Run as a script after a test program is linked (cmake -P, from vl_add_gtest): lists the
# program's cases and writes CTEST_FILE, which registers one CTest test per test suite, run as one
# process with --gtest_filter=Suite.*, and one per case that ISOLATED names (each in a process of
# its own, left out of its suite's process).
#
# Inputs (-D): PROGRAM, CTEST_FILE, WORKING_DIR, DISCOVERY_TIMEOUT, and SETTINGS, a file that sets
# ISOLATED (cases "Suite.Case" or whole suites "Suite.*", separated by ",") and LOCK (a
# RESOURCE_LOCK, or empty).
cmake_minimum_required(VERSION 3.20)
include("${SETTINGS}")

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE "," ";" isolated "${ISOLATED}")

# The listing: "Suite." (or "Prefix/Suite.  # TypeParam = ...") then "  Case" lines.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^Running main\\(\\)" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^  ")
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    list(APPEND suites "${suite}")
    set(cases_${suite})
  else()
    string(STRIP "${line}" case)
    string(REGEX REPLACE " +#.*" "" case "${case}")
    if(NOT case MATCHES "^DISABLED_")
      list(APPEND cases_${suite} "${case}")
    endif()
  endif()
endforeach()

# A name in brackets that no name contains, for add_test's bracket arguments.
function(vl_bracket text out)
  set(eq "=")
  while(text MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

set(lock_property)
if(LOCK)
  set(lock_property "RESOURCE_LOCK ${LOCK}")
endif()
set(script "")
foreach(suite IN LISTS suites)
  set(shared)
  set(alone)
  foreach(case IN LISTS cases_${suite})
    if("${suite}.${case}" IN_LIST isolated OR "${suite}.*" IN_LIST isolated)
      list(APPEND alone "${case}")
    else()
      list(APPEND shared "${case}")
    endif()
  endforeach()
  list(LENGTH shared count)
  if(count GREATER 0)
    set(filter "${suite}.*")
    if(alone)
      list(TRANSFORM alone PREPEND "${suite}." OUTPUT_VARIABLE excluded)
      list(JOIN excluded ":" excluded)
      string(APPEND filter ":-${excluded}")
    endif()
    # A hang is still caught; a suite's cases share the time.
    math(EXPR timeout "300 + 60 * ${count}")
    vl_bracket("${suite}" name)
    vl_bracket("--gtest_filter=${filter}" filter_arg)
    # Skipped only when no case of the suite passed and the cases were skipped (gtest then says
    # "[  PASSED  ] 0 tests." and on the next line "[  SKIPPED ] ..."); a suite whose cases all
    # failed says "[  FAILED  ]" there and fails.
    string(APPEND script
      "add_test(${name} \"${PROGRAM}\" ${filter_arg})\n"
      "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\" TIMEOUT ${timeout}"
      " COST ${count} SKIP_REGULAR_EXPRESSION \"\\\\[  PASSED  \\\\] 0 tests\\\\.\\n\\\\[  SKIPPED \\\\]\" ${lock_property})\n")
  endif()
  foreach(case IN LISTS alone)
    vl_bracket("${suite}.${case}" name)
    vl_bracket("--gtest_filter=${suite}.${case}" filter_arg)
    string(APPEND script
      "add_test(${name} \"${PROGRAM}\" ${filter_arg})\n"
      "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\" TIMEOUT 300"
      " COST 1 SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\" ${lock_property})\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
