# Fails when a C++ source of the project is not formatted as .clang-format
# says; clang-format names each file and line.
file(GLOB_RECURSE files
  ${ROOT}/catalogue/*.cpp ${ROOT}/catalogue/*.h ${ROOT}/core/*.cpp ${ROOT}/core/*.h ${ROOT}/state/*.cpp ${ROOT}/state/*.h
  ${ROOT}/controls/*.cpp ${ROOT}/controls/*.h ${ROOT}/work/*.cpp ${ROOT}/work/*.h ${ROOT}/screens/*.cpp ${ROOT}/screens/*.h
  ${ROOT}/browse/*.cpp ${ROOT}/browse/*.h
  ${ROOT}/search/*.cpp ${ROOT}/search/*.h ${ROOT}/app/*.cpp ${ROOT}/app/*.h
  ${ROOT}/cli/*.cpp ${ROOT}/cli/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
  ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
list(FILTER files EXCLUDE REGEX "/tests/fixtures/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Some files are not formatted: run clang-format -i on them.")
endif()
