# Shared by the comparison scripts (sourced): two timed sides run in turn, and their medians.
#   alternate ROUNDS OURS_FN THEIRS_FN OURS_LABEL THEIRS_LABEL
# calls each function once per round, ours first, and leaves the seconds each printed in the
# arrays t_ours and t_theirs; `median` reads numbers, one a line, and prints their median.

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

alternate() {
    local rounds="$1" ours_fn="$2" theirs_fn="$3" ours_label="$4" theirs_label="$5" r
    t_ours=()
    t_theirs=()
    for r in $(seq "$rounds"); do
        t_ours+=("$("$ours_fn")")
        t_theirs+=("$("$theirs_fn")")
        echo "round $r: $ours_label ${t_ours[-1]} s, $theirs_label ${t_theirs[-1]} s" >&2
    done
}
