#!/bin/sh
# Writes its arguments, one a line, to args.txt and ends with the code the first one names.
: > args.txt
for a in "$@"; do printf '%s\n' "$a" >> args.txt; done
exit "${1:-0}"
