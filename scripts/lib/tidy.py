#!/usr/bin/env python3
"""Runs clang-tidy over our sources for scripts/check-style.sh, a folder's sources together.

    tidy.py ROOT BUILD SANITIZER_BUILD JOBS SOURCE...

A source that includes JUCE costs about 12 CPU-seconds alone, nearly all of it spent on JUCE's
declarations, which are the same for every source of a folder. So the sources of one folder that
the same build compiles with the same command are read as one translation unit (a generated file
that includes them in turn), and JUCE is read once for them all. Sources that cannot share a unit
(two definitions of one name, a macro one defines for another) are found by a quick parse first
and read on their own, as is every source of a unit that clang-tidy could not compile.

Each source is read with the compile commands of the build that compiles it (BUILD, else the
sanitizer build, where the fuzz targets are built) or, for a generator that runs on the build
machine, with the include folders its CMake rule names. What no build reads is named at the end.
Exits 1 when clang-tidy finds anything, each finding printed once.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

DIAGNOSTIC = re.compile(r"^(/[^:\n]+):(\d+):(\d+): (warning|error|note): .*$")
# What clang and clang-tidy print besides the findings: counts, and the verdict on a file.
COUNT = re.compile(r"^(\d+ warnings? (generated|treated as errors?)\.?|Error while processing .*)$")
# A cheap check: the parse that finds clashes between a unit's sources needs one enabled.
PARSE_ONLY = "-*,misc-misplaced-const"


def load_database(folder, root):
    path = os.path.join(folder, "compile_commands.json")
    if not os.path.isfile(path):
        return {}
    entries = {}
    for entry in json.load(open(path)):
        source = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
        entries.setdefault(source, entry)
    return entries


def build_machine_includes(root, source):
    """The include folders of tarvel_add_build_machine_tool(... SOURCE x.cpp INCLUDES dirs ...)."""
    folder = os.path.dirname(source)
    cmake = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.isfile(cmake):
        return None
    text = open(cmake).read()
    for rule in re.findall(r"tarvel_add_build_machine_tool\((.*?)\)\n", text, re.S):
        if re.search(r"SOURCE\s+" + re.escape(os.path.basename(source)) + r"\b", rule):
            includes = re.search(r"INCLUDES(.*?)(?:DEPENDS|$)", rule, re.S).group(1)
            folders = re.findall(r'"([^"]+)"', includes)
            return [f.replace("${CMAKE_CURRENT_SOURCE_DIR}", os.path.join(root, folder))
                    .replace("${PROJECT_SOURCE_DIR}", root) for f in folders]
    return None


def command_without_source(entry, root):
    """The entry's compiler arguments without the source and the object file."""
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    kept, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif os.path.normpath(os.path.join(entry["directory"], argument)) != source:
            kept.append(argument)
    return kept


def header_filter(root):
    for line in open(os.path.join(root, ".clang-tidy")):
        match = re.match(r"HeaderFilterRegex:\s*'(.*)'\s*$", line)
        if match:
            return match.group(1)
    return ""


def run(arguments):
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


class Unit:
    """Sources read as one translation unit: a generated file that includes each of them."""

    def __init__(self, workspace, name, database, directory, command, sources, root):
        self.sources = sources
        self.root = root
        self.workspace, self.database = workspace, database
        self.directory, self.command = directory, command
        self.folder = os.path.join(workspace, name)
        os.makedirs(self.folder)
        self.real = os.path.join(self.folder, "unit.cpp")
        with open(self.real, "w") as unit:
            for source in sources:
                unit.write('#include "%s"\n' % os.path.join(root, source))
        # clang-tidy takes its checks from the .clang-tidy files above the file it reads: the
        # generated file is seen at a name of its own in the sources' folder.
        source_folder = os.path.join(root, os.path.dirname(sources[0]))
        self.path = os.path.join(source_folder, "tidy-unit-%s.cpp" % name)
        self.overlay = os.path.join(self.folder, "overlay.json")
        with open(self.overlay, "w") as overlay:
            json.dump({"version": 0, "roots": [
                {"name": source_folder, "type": "directory", "contents": [
                    {"name": os.path.basename(self.path), "type": "file",
                     "external-contents": self.real}]}]}, overlay)
        with open(os.path.join(self.folder, "compile_commands.json"), "w") as database:
            json.dump([{"directory": directory, "file": self.path,
                        "arguments": command + [self.path]}], database)
        # The sources are headers of this unit: their findings are wanted, the unit's own
        # (it includes .cpp files) are not.
        self.filter = "|".join([header_filter(root)] +
                               ["^" + re.escape(os.path.join(root, s)) + "$" for s in sources])

    def with_sources(self, sources, name):
        return Unit(self.workspace, name, self.database, self.directory, self.command, sources,
                    self.root)

    def tidy(self, checks=None):
        arguments = ["clang-tidy", "-p", self.folder, "--quiet", "--vfsoverlay=" + self.overlay,
                     "--header-filter=" + self.filter]
        if checks:
            arguments.append("--checks=" + checks)
        status, output = run(arguments + [self.path])
        return status, drop_diagnostics_in(drop_diagnostics_in(output, self.path), self.real)

    def sources_with_diagnostics(self, output):
        named = set()
        for line in output.splitlines():
            match = DIAGNOSTIC.match(line)
            if match and match.group(4) != "note":
                named.add(os.path.relpath(match.group(1), self.root))
        return named


def diagnostic_blocks(output):
    """clang-tidy's output cut into findings: a diagnostic line and what follows it up to the
    next (its source line, caret, notes), without the count lines clang prints."""
    blocks, current = [], []
    for line in output.splitlines():
        if COUNT.match(line):
            continue
        match = DIAGNOSTIC.match(line)
        if match and match.group(4) != "note" and current:
            blocks.append("\n".join(current))
            current = []
        current.append(line)
    if current:
        blocks.append("\n".join(current))
    return blocks


def drop_diagnostics_in(output, path):
    return "\n".join(block for block in diagnostic_blocks(output)
                     if not block.startswith(path + ":"))


def main():
    root, build, sanitizer, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    sources = sys.argv[5:]
    databases = [(build, load_database(build, root)), (sanitizer, load_database(sanitizer, root))]

    groups = {}  # (database, directory, command, folder) -> sources
    alone = []  # (source, clang-tidy arguments) for a source read on its own
    unread = []
    for source in sources:
        found = next(((folder, entries[source]) for folder, entries in databases
                      if source in entries), None)
        if found:
            folder, entry = found
            key = (folder, entry["directory"], tuple(command_without_source(entry, root)),
                   os.path.dirname(source))
            groups.setdefault(key, []).append(source)
            continue
        includes = build_machine_includes(root, source)
        if includes is not None:
            alone.append((source, ["clang-tidy", "--quiet", source, "--", "-std=c++17"] +
                                  ["-I" + f for f in includes]))
        else:
            unread.append(source)

    print("check-style: clang-tidy on %d files" % (len(sources) - len(unread)), flush=True)
    with tempfile.TemporaryDirectory(prefix="tidy-units-") as workspace:
        names = iter(range(1 << 30))

        def alone_in(database, source):
            alone.append((source, ["clang-tidy", "-p", database, "--quiet", source]))

        pending = []
        for (database, directory, command, _), members in sorted(groups.items()):
            if len(members) == 1:
                alone_in(database, members[0])
            else:
                pending.append(Unit(workspace, "unit%d" % next(names), database, directory,
                                    list(command), sorted(members), root))

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            # A quick parse of each unit names the sources that clash with an earlier one (or that
            # draw a compiler warning anyway); they leave the unit and are parsed again together,
            # until a parse names every source of a unit, whose sources are then read alone.
            ready, parse_rounds = [], 0
            while pending:
                parse_rounds += 1
                parsed = list(pool.map(lambda unit: unit.tidy(PARSE_ONLY)[1], pending))
                next_round = []
                for unit, output in zip(pending, parsed):
                    clashing = unit.sources_with_diagnostics(output) & set(unit.sources)
                    rest = [s for s in unit.sources if s not in clashing]
                    if not rest:
                        for source in unit.sources:
                            alone_in(unit.database, source)
                        continue
                    for part, queue in ((rest, ready), (sorted(clashing), next_round)):
                        if len(part) == 1:
                            alone_in(unit.database, part[0])
                        elif part:
                            queue.append(unit.with_sources(part, "unit%d" % next(names)))
                pending = next_round

            # The largest units first, so that the pool's last minutes are short jobs.
            ready.sort(key=lambda unit: -len(unit.sources))
            results = list(pool.map(lambda unit: (unit,) + unit.tidy(), ready))
            # A unit clang-tidy could not compile is read again a source at a time.
            read = [(unit, status, output) for unit, status, output in results
                    if "clang-diagnostic-error" not in output]
            for unit, _, _ in results:
                if all(unit is not kept for kept, _, _ in read):
                    for source in unit.sources:
                        alone_in(unit.database, source)
            # A unit's status also counts the findings in the generated file, which are dropped.
            reports = [(" ".join(unit.sources), 0, output) for unit, _, output in read]
            reports += [(source, status, output) for (source, _), (status, output)
                        in zip(alone, pool.map(run, [command for _, command in alone]))]

    seen, findings = set(), []
    for name, status, output in reports:
        blocks = [block for block in diagnostic_blocks(output) if block.strip()]
        if status != 0 and not blocks:
            blocks = ["check-style: clang-tidy failed on %s:\n%s" % (name, output)]
        for block in blocks:
            if block not in seen:
                seen.add(block)
                findings.append(block)
    for block in findings:
        print(block)
    print("check-style: clang-tidy read %d files in %d units, %d alone (%d parse rounds)"
          % (sum(len(unit.sources) for unit, _, _ in read), len(read), len(alone), parse_rounds))
    if alone:
        print("check-style: read alone: " + " ".join(source for source, _ in alone))
    if unread:
        print("check-style: not tidied, no build here compiles them "
              "(scripts/sanitize.sh builds the fuzz targets):")
        for source in unread:
            print("  " + source)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
