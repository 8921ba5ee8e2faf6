#!/usr/bin/env python3
"""Reads kiven3_bench_codecs JSON output and prints the codec table and the
target ratios of one run (medians when the run has repetitions)."""
import json
import sys

INPUTS = {"0": "Japanese", "1": "ASCII", "2": "Short query"}
NAMES = ["CurlEscape", "UrlEncodeUtf8", "UrlEncodeEucJp", "UrlEncodeSjis",
         "UrlEncodeUnicode", "UrlDecodeBytes"]


def load(path):
    with open(path, encoding="utf-8") as f:
        run = json.load(f)
    results = {}
    for b in run["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name, _, arg = b["run_name"].partition("/input:")
        results[(name, arg)] = b  # a median, when present, comes after the repetitions
    return run["context"], results


def processor_model():
    """The processor of this machine as /proc/cpuinfo names it, with its
    family and model numbers (run the script where the benchmark ran)."""
    fields = {}
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                key, _, value = line.partition(":")
                fields.setdefault(key.strip(), value.strip())
    except OSError:
        return "unknown"
    return (f"{fields.get('model name', 'unknown')} "
            f"(family {fields.get('cpu family', '?')}, model {fields.get('model', '?')})")


def main():
    context, r = load(sys.argv[1])
    ns = lambda n, i: r[(n, i)]["real_time"] if r[(n, i)]["time_unit"] == "ns" else None
    mbs = lambda n, i: r[(n, i)]["bytes_per_second"] / 1e6

    print(f"Processor: {processor_model()}, {context.get('num_cpus')} CPUs at "
          f"{context.get('mhz_per_cpu')} MHz\n")
    print("| Codec | " + " | ".join(f"{v} (MB/s of UTF-16)" for v in INPUTS.values()) +
          " | Short query (ns) |")
    print("|---|" + "---:|" * (len(INPUTS) + 1))
    for n in NAMES:
        cells = " | ".join(f"{mbs(n, i):.0f}" for i in INPUTS)
        print(f"| {n} | {cells} | {ns(n, '2'):.1f} |")

    checks = [
        ("UrlEncodeUtf8 / curl, Japanese", mbs("UrlEncodeUtf8", "0") / mbs("CurlEscape", "0"), ">=", 8),
        ("UrlEncodeUtf8 / curl, ASCII", mbs("UrlEncodeUtf8", "1") / mbs("CurlEscape", "1"), ">=", 3.5),
        ("UrlEncodeEucJp / UrlEncodeUtf8, Japanese", mbs("UrlEncodeEucJp", "0") / mbs("UrlEncodeUtf8", "0"), ">=", 0.8),
        ("UrlEncodeSjis / UrlEncodeUtf8, Japanese", mbs("UrlEncodeSjis", "0") / mbs("UrlEncodeUtf8", "0"), ">=", 0.8),
        ("UrlEncodeEucJp time / UrlEncodeUtf8 time, short query", ns("UrlEncodeEucJp", "2") / ns("UrlEncodeUtf8", "2"), "<=", 3),
        ("UrlEncodeSjis time / UrlEncodeUtf8 time, short query", ns("UrlEncodeSjis", "2") / ns("UrlEncodeUtf8", "2"), "<=", 3),
    ]
    print("\n| Target | Measured | Needed | Met |")
    print("|---|---:|---:|---|")
    failed = False
    for label, value, op, bound in checks:
        met = value >= bound if op == ">=" else value <= bound
        failed |= not met
        print(f"| {label} | {value:.2f} | {op} {bound} | {'yes' if met else 'NO'} |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
