#!/bin/bash
# Fails when the widget layer (src/common/ui) writes or runs a statement: a
# string literal holding SQL, or a call of the statement executor, its
# transactions or Qt Sql. The layer's windows hand their rows to the cores,
# which hold the statements.
# Usage: ui_sql_free.sh <source dir>
set -euo pipefail
src=$1
found=$(mktemp)
trap 'rm -f "$found"' EXIT
# The list fillers still take their statements as text; they move to the cores on their own.
waiting='/ui/lists\.(h|cpp)$'
literal='"[^"]*\b(select\s|insert\s+into|update\s+\S+\s+set|delete\s+from|replace\s+into|create\s+(table|index)|drop\s+table|alter\s+table|pragma\s|vacuum|begin\s+transaction|commit|rollback|savepoint)'
call='\bQSql\w*|\bsqlite3_\w+|\bdb::(exec|select|select_rows|scalar|read_rows|read_maps|read_scalar|in_transaction|Transaction|Statement|write_listed|replace_owned)\b'
find "$src/src/common/ui" -type f \( -name '*.h' -o -name '*.cpp' \) | grep -Ev "$waiting" | sort |
    xargs grep -nPi "$literal" | grep -Pv '^[^:]+:\d+:\s*//' >"$found" || true
find "$src/src/common/ui" -type f \( -name '*.h' -o -name '*.cpp' \) | grep -Ev "$waiting" | sort |
    xargs grep -nP "$call" | grep -Pv '^[^:]+:\d+:\s*//' >>"$found" || true
if [ -s "$found" ]; then
    echo "statements in the widget layer:"
    cat "$found"
    exit 1
fi
echo "no statement in the widget layer"
