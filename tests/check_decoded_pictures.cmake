# Fails when the committed resources/decoded_pictures.cpp is not what
# tools/decode_pictures.cpp makes of the committed pictures now.
execute_process(COMMAND ${TOOL} ${OUT} ${PICTURES} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "decode_pictures failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} is out of date: run cmake --build <build> --target decoded_pictures")
endif()
file(REMOVE ${OUT})
