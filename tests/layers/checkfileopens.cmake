# Every data file is opened through platform/fileio.cpp, which opens nothing
# but regular files and never blocks on a FIFO or a device under a data
# file's name. This fails on any other way of opening a file under SRC.
# ALLOWED lists "path:pattern" pairs that open something other than a data
# file; each one is kept here with its reason.
set(patterns "(^|[^A-Za-z0-9_])::open\\(" "fopen\\(" "std::ifstream" "std::ofstream" "QFile([^A-Za-z_]|$)" "QSaveFile")

# (none yet: every open under src/ is of a data file)
set(allowed "")

set(errors "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp ${SRC}/*.c)
foreach(source IN LISTS sources)
  if(source STREQUAL "platform/fileio.cpp")
    continue()
  endif()
  file(STRINGS ${SRC}/${source} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    foreach(pattern IN LISTS patterns)
      if(line MATCHES "${pattern}")
        list(FIND allowed "${source}:${pattern}" at)
        if(at EQUAL -1)
          string(STRIP "${line}" shown)
          string(APPEND errors "${source}: opens a file outside platform/fileio.cpp: ${shown}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
