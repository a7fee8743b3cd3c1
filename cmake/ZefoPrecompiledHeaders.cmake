# Precompiled headers: the Qt, GoogleTest and standard-library headers that most units of the windows and
# of the tests include, where parsing them is a good part of a unit's compile time. Each family of targets
# that compiles with the same flags shares one:
#   zefo_ui                standard library and Qt Widgets     (the benchmarks of windows reuse it)
#   zefo_test_pch          standard library and GoogleTest     (every test program without windows)
#   zefo_uitest_pch        all three                           (every test program of windows)
# Measured per unit (GCC 12, on a machine shared by many builds): files one by one, a window unit 10-25 %
# less user+sys time; a test unit 15-20 % less user time but as much more system time for loading the
# header (20-170 MB), no net gain there. With the unity build (docs/building.md, "Options"), a batch of window
# files 10-16 % less, a batch of test files 10 % more: the header saves the parse once per batch but its
# load costs as much, and the windows' gain is under 2 % of the build. The computation (zefo_core) has
# none: Eigen is in four of its files, and its units include few standard headers each. Hence off by
# default: -DZEFO_PRECOMPILED_HEADERS=ON.
# Only headers from outside the project go in: an edit of our own headers never rebuilds them, and a unit
# that forgets an include of ours still fails. The sanitized copies make their own (ZefoSanitized.cmake).
# ccache caches units compiled with them when its sloppiness allows pch_defines and time_macros (set where
# CMakeLists.txt installs ccache as the launcher).
option(ZEFO_PRECOMPILED_HEADERS "Precompile the standard library, Qt and GoogleTest headers" OFF)

set(ZEFO_PCH_STANDARD <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
                      <filesystem> <functional> <limits> <map> <memory> <optional> <span> <string>
                      <string_view> <utility> <vector>)
set(ZEFO_PCH_QT <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
                <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPixmap>
                <QPointer> <QPushButton> <QRadioButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(ZEFO_PCH_TEST <gmock/gmock.h> <gtest/gtest.h>)

# zefo_precompile(<target> <header list variables>...)
# Gives <target> its own precompiled header of the lists named.
function(zefo_precompile target)
    if(NOT ZEFO_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers)
    foreach(list IN LISTS ARGN)
        list(APPEND headers ${${list}})
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# zefo_reuse_precompiled(<target> <owner>)
# <target> compiles with <owner>'s precompiled header; both must compile with the same flags (a header
# that GCC finds unusable is a -Winvalid-pch warning, and the unit then parses the headers itself).
function(zefo_reuse_precompiled target owner)
    if(ZEFO_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()
