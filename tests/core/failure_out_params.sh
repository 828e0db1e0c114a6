#!/bin/bash
# Fails when a function of src/ hands its failure back through a text pointer
# (`QString* error`, a refusal, a message), or one of a header through an outcome
# pointer (`db::Outcome* unstored`), instead of answering with its outcome:
# a caller can pass nullptr or forget to look, and the failure is lost or told in
# the wrong words. A function that can fail answers with db::Outcome, db::Read<T>
# or a result struct that carries an Outcome, all [[nodiscard]].
# Usage: failure_out_params.sh <source dir>
set -euo pipefail
src=$1
found=$(mktemp)
trap 'rm -f "$found"' EXIT
named='\bQString(List)?\s*\*\s*(error|errors|err|message|messages|refusal|why|inform|reason|fault|problem|warning|note)\b'
# A callback's parameter without a name: (QString*) or (..., QString*).
unnamed='[(,]\s*QString(List)?\s*\*\s*[,)]'
find "$src/src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
    xargs grep -nP "$named|$unnamed" | grep -Pv '^[^:]+:\d+:\s*//' >"$found" || true
if [ -s "$found" ]; then
    echo "failures handed back through a text pointer:"
    cat "$found"
    exit 1
fi
# Nor through an outcome pointer of a header's function: a read answers its outcome with its value.
find "$src/src" -type f -name '*.h' | sort | xargs grep -nP '\bOutcome\s*\*\s*\w*\s*[,)=]' |
    grep -Pv '^[^:]+:\d+:\s*//' >"$found" || true
if [ -s "$found" ]; then
    echo "outcomes handed back through a pointer:"
    cat "$found"
    exit 1
fi
echo "every failure is answered as an outcome"
