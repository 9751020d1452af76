# Writes a text for Windows readers with CR LF line ends:
#   cmake -DIN=FILE -DOUT=FILE [-DGROFF=groff] -P crlf-text.cmake
# With GROFF, IN is a manual page, rendered as plain UTF-8 text (no
# overstrikes, no colours, no hyphenation).
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbu -rHY=0 ${IN}
                  OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "groff could not render ${IN}")
  endif()
else()
  file(READ ${IN} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
