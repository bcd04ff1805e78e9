# Runs the floor check on the fixture tree with one manifest and compares:
#   cmake -DCHECKER=file -DROOT=dir -DMANIFEST=file -DEXPECT=regex|ok -P ExpectFloors.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DMANIFEST=${MANIFEST} -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "\n *" " " text "${out}${err}")
if(EXPECT STREQUAL "ok")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "expected the floors to hold, got: ${text}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "expected a failure matching '${EXPECT}', but the check passed")
elseif(NOT text MATCHES "${EXPECT}")
  message(FATAL_ERROR "expected a failure matching '${EXPECT}', got: ${text}")
endif()
