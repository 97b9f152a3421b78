"""How the start-up measurements print: medians of time and peak memory
for each program measured, with the program's ratio to each of the others."""

import statistics


def print_startup(results, what="start-up"):
    """results: name -> list of (milliseconds, peak kB); one name is "program"."""
    def medians(rows):
        return statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows)

    ms, kb = medians(results["program"])
    width = max(len(name) for name in results)
    for name, rows in results.items():
        t, m = medians(rows)
        line = f"{name:{width}} {what} {t:7.1f} ms   peak memory {m / 1024:5.1f} MiB"
        if name != "program":
            line += f"   program / this: {ms / t:.3f} and {kb / m:.3f}"
        print(line)
