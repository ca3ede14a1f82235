# A window-free library refuses Qt's widgets, with the flags its own sources
# are compiled with.
#   cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DLIBRARY=<library>
#         -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> -P check_widget_free.cmake
# Takes the compile command of the library's first source under src/ and
# runs it (syntax only) on small files that include that source: alone it
# must compile, so the flags are whole; after each widget include below,
# however spelled, it must fail on that include (the header is not found,
# or the widget fence stops it).  Each include that compiles is printed.
foreach(var COMPILE_COMMANDS LIBRARY SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_widget_free.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
set(found "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  # The object file names the target ("-o .../CMakeFiles/<library>.dir/...").
  if(command MATCHES " -o [^ ]*CMakeFiles/${LIBRARY}\\.dir/" AND file MATCHES "^${SOURCE_DIR}/src/.*\\.cpp$")
    string(JSON directory GET "${commands}" ${i} directory)
    set(found "${file}")
    break()
  endif()
endforeach()
if(found STREQUAL "")
  message(FATAL_ERROR "no compile command of a source of ${LIBRARY} in ${COMPILE_COMMANDS}")
endif()

# The command without its output, dependency file and compile-only step,
# compiling the probe instead of the source, syntax only.
separate_arguments(args UNIX_COMMAND "${command}")
set(base)
set(skip OFF)
foreach(arg ${args})
  if(skip)
    set(skip OFF)
  elseif(arg MATCHES "^-(o|MF|MT|MQ)$")
    set(skip ON)
  elseif(arg MATCHES "^-(c|MD|MMD)$" OR arg STREQUAL found)
  else()
    list(APPEND base "${arg}")
  endif()
endforeach()
# Syntax only, and stop at the first error: the one the probe is about.
list(APPEND base -fsyntax-only -Wfatal-errors)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(compile probe text result_var output_var)
  file(WRITE "${WORK_DIR}/${probe}.cpp" "${text}#include \"${found}\"\n")
  execute_process(COMMAND ${base} "${WORK_DIR}/${probe}.cpp"
                  WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

compile(control "" result out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${found} does not compile alone with the flags of ${LIBRARY}:\n${out}")
endif()

# The spellings: the plain one, through the module's folder, walked round
# through QtGui's folder, the module header, after a byte-order mark, a line
# splice, a block comment and a form feed, and the other widget modules.
string(ASCII 239 187 191 bom)
string(ASCII 12 formfeed)
set(probes
  "#include <QWidget>\n"
  "#include <QtWidgets/QPushButton>\n"
  "#include <QtGui/../QtWidgets/QPushButton>\n"
  "#include <QtWidgets>\n"
  "#include <QtWidgets/QtWidgets>\n"
  "#include <QtWidgets/qlabel.h>\n"
  "${bom}#include <QWidget>\n"
  "#\\\ninclude <QtWidgets/QWidget>\n"
  "/* a comment\n */ #include <QtWidgets/QLabel>\n"
  "${formfeed}#include <QtWidgets/QDialog>\n"
  "#include <QtPrintSupport/QPrinter>\n"
  "#include <QtOpenGLWidgets/QOpenGLWidget>\n"
  "#include <QtMultimediaWidgets/QVideoWidget>\n")
set(compiled "")
set(n 0)
foreach(probe ${probes})
  math(EXPR n "${n} + 1")
  compile(probe${n} "${probe}" result out)
  # A failure for another reason than the widget header is no proof.
  if(result EQUAL 0 OR NOT out MATCHES "(No such file or directory|a window-free layer includes a header of a Qt widget module)")
    string(STRIP "${probe}" shown)
    string(REPLACE "\n" "\\n" shown "${shown}")
    string(REPLACE "${bom}" "<byte-order mark>" shown "${shown}")
    string(REPLACE "${formfeed}" "<form feed>" shown "${shown}")
    string(APPEND compiled "  ${shown}  (probe${n}.cpp)\n")
  endif()
endforeach()
if(NOT compiled STREQUAL "")
  message(FATAL_ERROR "${LIBRARY} (flags of ${found}) takes these widget includes:\n${compiled}")
endif()
message(STATUS "${LIBRARY}: ${n} widget includes refused with the flags of ${found}")
