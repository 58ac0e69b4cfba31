# The figures the benchmark scripts print, read from one number a line.
# Sourced by bench/*.sh.

# The median of the numbers on standard input (the lower one of an even count).
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# "label  median …  best …  worst …  (count what)" of the delays on standard input, in ms.
stats() { # label [what]
    local sorted
    sorted=$(sort -n)
    printf '%-28s median %6.1f ms  best %6.1f  worst %6.1f  (%d %s)\n' "$1" \
        "$(median <<<"$sorted")" "$(head -n 1 <<<"$sorted")" "$(tail -n 1 <<<"$sorted")" "$(wc -l <<<"$sorted")" \
        "${2:-rings}"
}
