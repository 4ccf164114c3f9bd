# Folds repeated benchmark lines into one line per figure with the median,
# minimum and maximum. A line is words (its label) followed by key=value pairs:
#   pacing dial paints=555 max_paints_per_s=57
{
    label = ""
    for (i = 1; i <= NF && index($i, "=") == 0; i++) label = label (label == "" ? "" : " ") $i
    for (; i <= NF; i++) {
        split($i, kv, "=")
        key = label " " kv[1]
        if (!(key in count)) order[++keys] = key
        values[key, ++count[key]] = kv[2] + 0
    }
}
END {
    for (k = 1; k <= keys; k++) {
        key = order[k]; n = count[key]
        for (i = 1; i <= n; i++) a[i] = values[key, i]
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        median = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        printf "%-45s median=%-9g min=%-9g max=%g (n=%d)\n", key, median, a[1], a[n], n
    }
}
