# cmake -DBIN=tablerally -DVERSION=V -DOUT=tablerally.6 -P manpage.cmake: the man page is the
# program's own --help, so the two never disagree.
execute_process(COMMAND ${BIN} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BIN} --help failed: ${rc}")
endif()
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
file(WRITE ${OUT} ".TH TABLERALLY 6 \"\" \"tablerally ${VERSION}\" \"Games\"
.SH NAME
tablerally \\- table tennis seen from above, an arcade game
.SH SYNOPSIS
.B tablerally
[\\fIoptions\\fR]
.SH DESCRIPTION
.nf
${help}
.fi
.SH FILES
.TP
.I $XDG_DATA_HOME/tablerally/
the saved progress (by default ~/.local/share/tablerally/)
")
