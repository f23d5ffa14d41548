#!/usr/bin/env python3
"""Plants one small fault at a time in the game's sources and sees whether the tests notice.

For each folder (src/<folder>, tested by tests/<folder> as build/bin/test_<folder>) the
candidate changes are listed in a fixed order (a comparison flipped, && / || swapped, + / -
or * / / swapped, a constant changed, true / false swapped, a statement removed), a sample
of --count is drawn with --seed, and each is planted alone: the file is rewritten, only that
folder's test binary is rebuilt in its own build directory, run under a time limit (a hang
counts as caught), and the file is written back byte for byte, also when interrupted. A
mutant that does not build is left out of the tally. The tally and the survivors (file:line
and the change) are printed and written to <build-dir>/plant_faults.txt. While it runs the
working tree holds the planted fault: commit nothing and build nothing else from it meanwhile.

    python3 tools/plant_faults.py --folder camera --count 40 --seed 1
    python3 tools/plant_faults.py --folder actors,kit --count 50 --list
"""

import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time
from dataclasses import dataclass

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["actors", "kit", "camera", "play", "flow", "controls", "shop"]


@dataclass(frozen=True)
class Mutant:
    path: str    # relative to the repository
    line: int    # 1-based
    start: int   # offset of the change in the line
    end: int
    before: str
    after: str
    kind: str

    def describe(self):
        if self.kind == "remove":
            return f"removed `{self.before.strip()}`"
        return f"{self.kind}: `{self.before}` -> `{self.after}`"


# --- finding candidate changes -------------------------------------------------------------

def code_mask(text):
    """For each character of the file: True where it is code, False inside comments,
    string and character literals and preprocessor lines."""
    mask = [True] * len(text)
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                mask[k] = False
            i = j
            continue
        if c == "\n":
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                mask[k] = False
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                mask[k] = False
            i = j
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            close = ")" + (m.group(1) if m else "") + '"'
            j = text.find(close, i + 2)
            j = n if j < 0 else j + len(close)
            for k in range(i, j):
                mask[k] = False
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            for k in range(i, j):
                mask[k] = False
            i = j
        else:
            i += 1
    return mask


# Binary operators written with a space on each side, as the code is formatted; templates
# (`std::vector<int>`), pointers (`Transform* t`) and unary minus are left alone that way.
SWAPS = [
    ("comparison", " < ", [" <= ", " > "]),
    ("comparison", " <= ", [" < ", " > "]),
    ("comparison", " > ", [" >= ", " < "]),
    ("comparison", " >= ", [" > ", " < "]),
    ("comparison", " == ", [" != "]),
    ("comparison", " != ", [" == "]),
    ("logic", " && ", [" || "]),
    ("logic", " || ", [" && "]),
    ("arithmetic", " + ", [" - "]),
    ("arithmetic", " - ", [" + "]),
    ("arithmetic", " * ", [" / "]),
    ("arithmetic", " / ", [" * "]),
    ("arithmetic", " += ", [" -= "]),
    ("arithmetic", " -= ", [" += "]),
]
NUMBER = re.compile(r"(?<![\w.])(\d+\.\d*|\d*\.\d+|\d+)([fF]?)(?![\w.'])")
BOOL = re.compile(r"\b(true|false)\b")
# A statement that is an assignment, an increment or a call: removing it still builds.
STATEMENT = re.compile(r"^\s*(?:[A-Za-z_][\w]*(?:(?:\.|->|::)[A-Za-z_]\w*)*(?:\(.*\))?(?:\[[^\]]*\])?"
                       r"(?:(?:\.|->)[A-Za-z_]\w*(?:\(.*\))?)*\s*(?:=|\+=|-=|\*=|/=|\+\+|--)\s*.*"
                       r"|(?:\+\+|--)[A-Za-z_][\w.\->]*"
                       r"|[A-Za-z_][\w]*(?:(?:\.|->|::)[A-Za-z_]\w*)*\(.*\))\s*;\s*$")
KEYWORDS = ("return", "co_return", "co_await", "co_yield", "break", "continue", "case", "default",
            "using", "typedef", "static_assert", "goto", "delete", "throw")


def changed_number(text, suffix):
    if "." in text:
        value = float(text)
        new = 1.0 if value == 0 else value * 2
        out = repr(new)
        return out + suffix
    value = int(text)
    return str(value + 1) + suffix


def candidates(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        text = f.read().decode("utf-8")
    mask = code_mask(text)
    found = []
    offset = 0
    for number, line in enumerate(text.split("\n"), start=1):
        def code(a, b):
            return all(mask[offset + k] for k in range(a, b))

        stripped = line.strip()
        # Lines that only describe (includes, reflection tables, namespaces) are skipped.
        skip = (not stripped or stripped.startswith(("#", "//", "namespace", "}  // namespace"))
                or "t.field(" in line or ".field(" in line)
        if not skip:
            for kind, before, afters in SWAPS:
                for m in re.finditer(re.escape(before), line):
                    if not code(m.start(), m.end()):
                        continue
                    for after in afters:
                        found.append(Mutant(path, number, m.start(), m.end(), before, after, kind))
            for m in NUMBER.finditer(line):
                if not code(m.start(), m.end()):
                    continue
                # Array sizes and template arguments would mostly not build: leave them.
                if line[m.start() - 1:m.start()] in "[<" or line[m.end():m.end() + 1] in "]>":
                    continue
                after = changed_number(m.group(1), m.group(2))
                found.append(Mutant(path, number, m.start(), m.end(), m.group(0), after, "constant"))
            for m in BOOL.finditer(line):
                if code(m.start(), m.end()):
                    after = "false" if m.group(1) == "true" else "true"
                    found.append(Mutant(path, number, m.start(), m.end(), m.group(1), after, "boolean"))
            if (STATEMENT.match(line) and code(len(line) - len(line.lstrip()), len(line.rstrip()))
                    and not stripped.startswith(KEYWORDS) and line.count("(") == line.count(")")
                    and "{" not in line and "}" not in line):
                indent = len(line) - len(line.lstrip())
                found.append(Mutant(path, number, indent, len(line.rstrip()), line[indent:].rstrip(),
                                    ";", "remove"))
        offset += len(line) + 1
    return found


def sources(folder):
    out = []
    base = os.path.join(ROOT, "src", folder)
    for dirpath, _, files in os.walk(base):
        for name in files:
            if name.endswith((".cpp", ".h")):
                out.append(os.path.relpath(os.path.join(dirpath, name), ROOT))
    return sorted(out)


def sample(folder, count, seed):
    pool = [m for path in sources(folder) for m in candidates(path)]
    rng = random.Random(f"{seed}:{folder}")
    picked = pool if count >= len(pool) else rng.sample(pool, count)
    return sorted(picked, key=lambda m: (m.path, m.line, m.start, m.after)), len(pool)


# --- planting and running -----------------------------------------------------------------

def dirty(paths):
    out = subprocess.run(["git", "status", "--porcelain", "--", *paths], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    return [line[3:] for line in out.splitlines()]


def run(cmd, timeout, log):
    """Exit status, or None on timeout; the output goes to `log`."""
    with open(log, "wb") as out:
        proc = subprocess.Popen(cmd, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return None
        except BaseException:
            # Interrupted: the build or test goes with us.
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            raise


class Planter:
    def __init__(self, build_dir, jobs, build_timeout):
        self.build_dir = build_dir
        self.jobs = jobs
        self.build_timeout = build_timeout

    def configure(self):
        if not os.path.exists(os.path.join(self.build_dir, "build.ninja")):
            subprocess.run(["cmake", "-S", ROOT, "-B", self.build_dir, "-G", "Ninja",
                            "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)

    def build(self, folders, timeout=None):
        log = os.path.join(self.build_dir, "plant_faults_build.log")
        targets = [f"test_{folder}" for folder in folders]
        return run(["cmake", "--build", self.build_dir, "-j", str(self.jobs), "--target", *targets],
                   timeout or self.build_timeout, log) == 0

    def test(self, folder, timeout):
        log = os.path.join(self.build_dir, "plant_faults_test.log")
        status = run([os.path.join(self.build_dir, "bin", f"test_{folder}"), "--gtest_brief=1"], timeout, log)
        return "timeout" if status is None else ("passed" if status == 0 else "failed")


def plant(m, original):
    lines = original.decode("utf-8").split("\n")
    line = lines[m.line - 1]
    assert line[m.start:m.end] == m.before, (m, line)
    lines[m.line - 1] = line[:m.start] + m.after + line[m.end:]
    return "\n".join(lines).encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--folder", default=",".join(FOLDERS),
                        help="comma-separated folders of src/ (default: %(default)s)")
    parser.add_argument("--count", type=int, default=40, help="mutants per folder (default 40)")
    parser.add_argument("--seed", type=int, default=1, help="sampling seed (default 1)")
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-mutants"))
    parser.add_argument("--jobs", type=int, default=4, help="build jobs (default 4)")
    parser.add_argument("--timeout", type=float, default=0,
                        help="seconds a test run may take (default: 5 x the unchanged run, at least 30)")
    parser.add_argument("--list", action="store_true", help="only list the sampled mutants")
    args = parser.parse_args()

    folders = [f for f in args.folder.split(",") if f]
    for folder in folders:
        if not os.path.isdir(os.path.join(ROOT, "src", folder)) or not os.path.isdir(os.path.join(ROOT, "tests", folder)):
            parser.error(f"no src/{folder} with tests/{folder}")
    plan = {}
    for folder in folders:
        plan[folder], pool = sample(folder, args.count, args.seed)
        print(f"{folder}: {len(plan[folder])} of {pool} candidate changes", flush=True)
    if args.list:
        for folder in folders:
            for m in plan[folder]:
                print(f"{m.path}:{m.line}:{m.start + 1}: {m.describe()}")
        return 0

    touched = sorted({m.path for ms in plan.values() for m in ms})
    unclean = dirty(touched)
    if unclean:
        print("refusing to start: uncommitted changes in " + ", ".join(unclean), file=sys.stderr)
        return 2

    # SIGTERM and SIGHUP end the run through the same restoring path as Ctrl-C.
    def stop(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)

    planter = Planter(args.build_dir, args.jobs, build_timeout=900)
    planter.configure()
    print(f"== building the unchanged test binaries in {args.build_dir}", flush=True)
    if not planter.build(folders, timeout=3 * 3600):
        print(f"the unchanged tests do not build; see {args.build_dir}/plant_faults_build.log", file=sys.stderr)
        return 2
    timeouts = {}
    for folder in folders:
        t0 = time.monotonic()
        if planter.test(folder, timeout=1800) != "passed":
            print(f"test_{folder} fails unchanged; see {args.build_dir}/plant_faults_test.log", file=sys.stderr)
            return 2
        timeouts[folder] = args.timeout or max(30.0, 5 * (time.monotonic() - t0))

    # Folders take turns, so a run stopped early still samples each of them.
    order = []
    for i in range(max(len(ms) for ms in plan.values())):
        order += [(f, plan[f][i]) for f in folders if i < len(plan[f])]
    tally = {"planted": 0, "caught": 0, "timeout": 0, "survived": 0, "build failed": 0}
    survivors = []
    started = time.monotonic()
    try:
        for i, (folder, m) in enumerate(order, start=1):
            full = os.path.join(ROOT, m.path)
            with open(full, "rb") as f:
                original = f.read()
            try:
                with open(full, "wb") as f:
                    f.write(plant(m, original))
                built = planter.build([folder])
                outcome = planter.test(folder, timeouts[folder]) if built else "build failed"
            finally:
                # A second Ctrl-C must not cut the restore short.
                blocked = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT, signal.SIGTERM, signal.SIGHUP})
                with open(full, "wb") as f:
                    f.write(original)
                signal.pthread_sigmask(signal.SIG_SETMASK, blocked)
            if outcome == "build failed":
                tally["build failed"] += 1
            else:
                tally["planted"] += 1
                if outcome == "passed":
                    tally["survived"] += 1
                    survivors.append(m)
                else:
                    tally["caught"] += 1
                    tally["timeout"] += outcome == "timeout"
            label = {"passed": "survived", "failed": "caught"}.get(outcome, outcome)
            print(f"[{i}/{len(order)}] {label:12} {m.path}:{m.line}:{m.start + 1}: {m.describe()}", flush=True)
    except KeyboardInterrupt as e:
        print(f"interrupted ({e}); every file is restored", file=sys.stderr)

    minutes = (time.monotonic() - started) / 60
    lines = [f"seed {args.seed}, count {args.count}, folders {','.join(folders)}, {minutes:.1f} min",
             f"planted {tally['planted']}, caught {tally['caught']} (by timeout {tally['timeout']}), "
             f"survived {tally['survived']}, build failures excluded {tally['build failed']}",
             "survivors:"]
    lines += [f"  {m.path}:{m.line}:{m.start + 1}: {m.describe()}" for m in survivors]
    report = "\n".join(lines) + "\n"
    print(report, end="")
    with open(os.path.join(args.build_dir, "plant_faults.txt"), "w") as f:
        f.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
