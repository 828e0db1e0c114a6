#!/bin/bash
# Fails when a program's core, or a header or source of the layers it builds on,
# names a widget, an application object, a printer or a widget layer: the
# compile guard stops includes, this also stops forward declarations and calls.
# Usage: widget_free.sh <source dir> <the core include root>
set -euo pipefail
src=$1
root=$2
found=$(mktemp)
trap 'rm -f "$found"' EXIT
pattern='\b(QWidget|QDialog|QMessageBox|QApplication|QMainWindow|QPrinter|QPrintDialog|QFileDialog)\b|QtWidgets|QtPrintSupport|#include "(dialogs|frame|ui|report/window)/|#include "print/(?!report_writer\.h|page_model\.h)'
{
    find "$src/src/programs" -path '*/Kiv*/kiv*' -type f \( -name '*.h' -o -name '*.cpp' \)
    find -L "$root" -type f \( -name '*.h' -o -name '*.cpp' \)
    find "$src/src/common/report" -path "$src/src/common/report/window" -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print
    ls "$src"/src/common/print/report_writer.{h,cpp} "$src"/src/common/print/page_model.{h,cpp}
} | sort -u | xargs grep -nP "$pattern" >"$found" || true
if [ -s "$found" ]; then
    echo "widgets named where a core builds:"
    cat "$found"
    exit 1
fi
echo "no widget named in the cores and their layers"
