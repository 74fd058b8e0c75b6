# cmake -DROOT=<source tree> -P CheckLayers.cmake
# Fails when an include points against the layers:
#   platform/os      Qt Core and POSIX only
#   platform/*       never the library or the program
#   lumvar/text      nothing of the library above it, no toolkit
#   lumvar/datetime  text only, no toolkit
#   lumvar/files     text and dates only, no toolkit
#   lumvar/drawing   never the dialogs or the root object
#   lumvar/*         never the program
#   search/, find/   the OS layer and lumvar/text only, no toolkit
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

set(gui "<(QtGui|QtWidgets)/|<Q(Widget|Application|GuiApplication|Font|FontMetrics|Image|Pixmap|Icon|Painter|Color|Screen|Palette|KeyEvent|MouseEvent|Dialog|Label|PushButton|MessageBox)>")
# prefix => forbidden include (a regular expression)
set(rules
  "platform/os/=>\"(platform/widgets|lumvar|app)/|${gui}"
  "platform/=>\"(lumvar|app)/"
  "lumvar/text/=>\"(lumvar/(core|datetime|files|drawing|dialogs|startup)|platform/widgets|app)/|${gui}"
  "lumvar/datetime/=>\"(lumvar/(core|files|drawing|dialogs|startup)|platform/widgets|app)/|${gui}"
  "lumvar/files/=>\"(lumvar/(core|drawing|dialogs|startup)|platform/widgets|app)/|${gui}"
  "lumvar/drawing/=>\"(lumvar/(core|dialogs|startup)|app)/"
  "lumvar/=>\"app/"
  "search/=>\"(lumvar/(core|datetime|files|drawing|dialogs|startup)|platform/widgets|app|find)/|${gui}"
  "find/=>\"(lumvar/(core|datetime|files|drawing|dialogs|startup)|platform/widgets|app)/|${gui}")

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h ${ROOT}/lumvar/*.cpp
     ${ROOT}/lumvar/*.h ${ROOT}/search/*.cpp ${ROOT}/search/*.h ${ROOT}/find/*.cpp ${ROOT}/find/*.h)
set(failures "")
foreach(src ${sources})
  file(STRINGS ${ROOT}/${src} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(rule ${rules})
    string(FIND "${rule}" "=>" sep)
    string(SUBSTRING "${rule}" 0 ${sep} prefix)
    math(EXPR sep "${sep} + 2")
    string(SUBSTRING "${rule}" ${sep} -1 forbidden)
    string(FIND "${src}" "${prefix}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    foreach(inc ${includes})
      if(inc MATCHES "${forbidden}")
        string(STRIP "${inc}" inc)
        list(APPEND failures "${src}: ${inc} (not allowed in ${prefix})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
