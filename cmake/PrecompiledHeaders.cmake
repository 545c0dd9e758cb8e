# Precompiled headers. Most of a source's compile time goes into parsing Qt, GoogleTest and the
# standard library, the same headers in every source, so each preset parses them once per kind
# of target instead of once per source.
#
# GCC takes a precompiled header only when the compiling target has the same flags (-O, -g,
# -fPIC, sanitizers) and defines every macro the header was built with, alike. So each kind has
# a donor that builds its header with the fewest definitions (its Qt modules only), and targets
# of that kind reuse it; extra definitions of theirs (QT_NETWORK_LIB, fixture folders) do no
# harm as long as no precompiled header reads them, which is why QtTest stays out. -Winvalid-pch
# says so when a target cannot use its header. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without, e.g. to check a source's own includes
# (and with -DCMAKE_UNITY_BUILD=OFF, since the test programs otherwise compile as unity sources).
#
# Only system headers go in: the project's own headers change too often to be worth it.

set(VORLANE_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdlib> <functional> <memory> <optional>
    <string> <utility> <vector>)
set(VORLANE_PCH_GUI ${VORLANE_PCH_STD} <QColor> <QFont> <QImage> <QPainter> <QPointF> <QString>
    <QStringList>)
set(VORLANE_PCH_WIDGETS ${VORLANE_PCH_GUI} <QApplication> <QComboBox> <QDir> <QFileInfo> <QLabel>
    <QLayout> <QLineEdit> <QPushButton> <QSlider> <QTimer> <QWidget>)
set(VORLANE_PCH_TESTS <gtest/gtest.h> <filesystem> <fstream> <map> <random> <sstream>)

# vorlane_pch_donor(<name> HEADERS <header>... LIBS <library>...): an object library whose only
# work is the precompiled header of <header>..., compiled against <library>... .
function(vorlane_pch_donor name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiled only so that ${name} builds its precompiled header.\n")
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# vorlane_use_pch(<donor> <target>...): the targets compile with the donor's header.
function(vorlane_use_pch donor)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${donor})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endforeach()
endfunction()
