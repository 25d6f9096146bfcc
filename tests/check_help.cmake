# Fails when README's copy of `NAME --help` is not what the program prints.
# The block in README is the lines after "$ NAME --help" up to the closing
# fence. The program runs with a fixed home and data folders, so that the
# folders it names are the ones README shows (the home folder written ~).
file(READ ${README} readme)
string(FIND "${readme}" "$ ${NAME} --help\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md holds no block that starts with \"$ ${NAME} --help\".")
endif()
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "\n" firstEnd)
math(EXPR firstEnd "${firstEnd} + 1")
string(SUBSTRING "${rest}" ${firstEnd} -1 rest)
string(FIND "${rest}" "```" fence)
string(SUBSTRING "${rest}" 0 ${fence} documented)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME --unset=ZORVIK_DATA
          --unset=LANGUAGE --unset=LC_MESSAGES LC_ALL=C.UTF-8 HOME=/nonexistent/home
          XDG_DATA_DIRS=/usr/local/share:/usr/share QT_QPA_PLATFORM=offscreen ${PROGRAM} --help
  OUTPUT_VARIABLE printed
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NAME} --help ended with ${result}.")
endif()
# README writes the user's home folder as ~.
string(REPLACE "/nonexistent/home" "~" printed "${printed}")
if(NOT printed STREQUAL documented)
  file(WRITE ${OUT} "${printed}")
  message(FATAL_ERROR "README.md's copy of `${NAME} --help` differs from the program's output, "
                      "written to ${OUT}:\n${printed}")
endif()
