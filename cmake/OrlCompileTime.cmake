# Precompiled headers for the targets whose many sources parse the same large headers (Qt's and
# the class library's): each target parses them once instead of once per source. The tests have
# none: each is one or a few sources, and loading a set cost them about what it saved.
target_precompile_headers(OrlClassLib PRIVATE
    <QApplication> <QPainter> <QWidget> <classlib/CWnd.h> <classlib/Win32Api.h>
    <algorithm> <memory> <mutex> <string> <vector>)
# The class library's sources are many and small: loading even the precompiled headers costs more
# than most of them, so they are compiled eight to a unit.
set_target_properties(OrlClassLib PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
target_precompile_headers(OrlView PRIVATE
    <QPainter> <QWidget> <classlib/CView.h> <classlib/CWinApp.h> <classlib/Win32Api.h>
    <algorithm> <memory> <string> <vector>)
target_precompile_headers(twscan_ui PRIVATE
    <QApplication> <QHBoxLayout> <QLabel> <QPushButton> <QVBoxLayout> <QWidget>
    <algorithm> <string> <vector>)
# The scanning library's parts without windows share one set (the same Qt Core, the same settings).
target_precompile_headers(twscan_common PRIVATE
    <QCoreApplication> <QString> <algorithm> <cstring> <filesystem> <string> <vector>)
target_precompile_headers(twscan_core REUSE_FROM twscan_common)
# With ORL_FUZZ the two above carry the fuzzer's coverage flag, which a reused set must match.
if(NOT ORL_FUZZ)
    target_precompile_headers(twscan_sane REUSE_FROM twscan_common)
endif()
