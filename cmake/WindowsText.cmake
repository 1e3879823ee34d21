# cmake -DIN=<utf-8 text> -DOUT=<file> -P WindowsText.cmake
# Writes IN as Windows-1251 with CR LF line ends, as the program's own text files are.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
file(WRITE ${OUT}.utf8 "${text}")
execute_process(COMMAND iconv -f UTF-8 -t WINDOWS-1251 INPUT_FILE ${OUT}.utf8 OUTPUT_FILE ${OUT}
                RESULT_VARIABLE rc)
file(REMOVE ${OUT}.utf8)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot convert ${IN} to Windows-1251")
endif()
