#!/bin/bash
# Fails when a text of the old run time's English ("Invalid use of Null", "Overflow",
# ...) stands in the sources as a string: a run stopped at a value tells it in
# Chinese through app/value_faults. Comments may name them.
# Usage: old_runtime_texts.sh <source dir>
set -euo pipefail
texts='Invalid use of Null|Overflow|Type mismatch|Subscript out of range|No current record|Division by zero|Invalid procedure call|Out of memory|Object required|Out of stack space'
found=$(grep -rnP --include='*.cpp' --include='*.h' "\"[^\"]*\\b($texts)\\b" "$1/src" | grep -vP '^[^:]+:[0-9]+:\s*//' || true)
if [ -n "$found" ]; then
    echo "the old run time's English stands as a text:"
    echo "$found"
    exit 1
fi
echo "no text of the old run time's English"
