# Writes the README's "On the command line" section (up to the next "## " heading) to OUTPUT,
# with CR LF line ends, as Windows editors expect.
file(READ ${README} text)
string(FIND "${text}" "\n## On the command line" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md has no \"On the command line\" section")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${text}" ${start} -1 text)
string(FIND "${text}" "\n## " end)
string(SUBSTRING "${text}" 0 ${end} text)
string(REPLACE "\n" "\r\n" text "${text}\n")
file(WRITE ${OUTPUT} "${text}")
