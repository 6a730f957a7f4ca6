#!/usr/bin/env python3
"""Splits one library's sources into unity groups that compile as they do alone.

A unity build compiles a group of sources as one file, so a name one source keeps to
itself (in an unnamed namespace, static, a const at namespace scope, a type defined in
the source) is seen by the sources after it, and a macro or a using-directive reaches
them too. Renaming such names across the tree is not wanted, so the groups are chosen
instead: two sources share a group only when neither declares a file-local name that
the other (or one of our headers it includes) spells anywhere; a source that leaves a
macro defined comes last in its group (one such source a group); sources with
using-directives come after the others and share a group only with sources that open
the same namespaces. A source that fits no group is compiled alone.

The reading is a tokenizer, not a parser: it errs towards keeping sources apart.

Usage: unity_groups.py <batch size> <root> <include dir>... -- <source list file>
Prints one line a source, in the order to compile them: "<group>\t<path>", where the
group is a number, or "alone".
"""
import os
import re
import sys

TOKEN = re.compile(
    r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[\w.]|'\w|[eEpP][+-])*)
  | (?P<punct>::|->|.)
    """,
    re.S | re.X,
)

DIRECTIVE = re.compile(r"^[ \t]*#[ \t]*(\w+)(.*)$")


SPECIFIERS = {
    "static", "inline", "constexpr", "consteval", "constinit", "const", "volatile",
    "extern", "thread_local", "mutable", "virtual", "explicit", "friend", "unsigned",
    "signed", "noexcept", "typename", "register",
}
TYPE_KEYS = {"struct", "class", "union", "enum"}
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")


def split_lines(text):
    """Source text without preprocessor lines, and the directives found."""
    code, directives = [], []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        m = DIRECTIVE.match(line)
        if m:
            full = line
            while full.endswith("\\") and i + 1 < len(lines):
                i += 1
                full = full[:-1] + " " + lines[i]
            m = DIRECTIVE.match(full)
            directives.append((m.group(1), m.group(2)))
            code.append("")
        else:
            code.append(line)
        i += 1
    return "\n".join(code), directives


def tokens(code):
    out = []
    for m in TOKEN.finditer(code):
        kind = m.lastgroup
        if kind in ("ws", "comment"):
            continue
        if kind in ("raw", "string", "char"):
            out.append(("str", '""'))
        elif kind == "delim":
            continue
        else:
            out.append((kind, m.group(kind)))
    return out


def past_group(toks, i, open_, close):
    """The index after the balanced group that opens at toks[i]."""
    depth = 0
    while i < len(toks):
        if toks[i][1] == open_:
            depth += 1
        elif toks[i][1] == close:
            depth -= 1
            if depth == 0:
                break
        i += 1
    return i + 1


def without_templates_and_attributes(toks):
    out, i = [], 0
    while i < len(toks):
        text = toks[i][1]
        following = toks[i + 1][1] if i + 1 < len(toks) else None
        if text == "template" and following == "<":
            i = past_group(toks, i + 1, "<", ">")
        elif text == "[" and following == "[":
            i = past_group(toks, i, "[", "]")
        elif text in ("alignas", "__attribute__", "__declspec") and following == "(":
            i = past_group(toks, i + 1, "(", ")")
        else:
            out.append(toks[i])
            i += 1
    return out


def declared_names(stmt, local):
    """Names a namespace-scope declaration (without its body) brings into its file.

    `local` says the declaration sits in an unnamed namespace. Returns (names, directive)
    where directive is the namespace a using-directive opens, which reaches the sources
    after this one.
    """
    toks = without_templates_and_attributes(stmt)
    if not toks:
        return set(), None
    words = [t for k, t in toks if k == "ident"]
    first = toks[0][1]
    if first == "using":
        if len(toks) > 1 and toks[1][1] == "namespace":
            return set(), "".join(t for _, t in toks[2:])
        if "=" in [t for _, t in toks]:
            return {toks[1][1]}, None
        # A using-declaration may be repeated; where it makes a use ambiguous the compile fails.
        return set(), None
    if first in ("namespace", "static_assert", "extern") and (first != "extern" or "template" in words):
        return set(), None
    if first == "typedef":
        texts = [t for _, t in toks]
        for i in range(len(texts) - 2):
            if texts[i] == "(" and texts[i + 1] == "*" and toks[i + 2][0] == "ident":
                return {texts[i + 2]}, None
        return ({words[-1]} if words else set()), None
    is_static = "static" in words
    has_const = "const" in words or "constexpr" in words
    texts = [t for _, t in toks]
    # A type defined here (a declaration alone clashes with nothing).
    for i, text in enumerate(texts):
        if text in TYPE_KEYS:
            j = i + 1
            while j < len(texts) and texts[j] in ("class", "struct"):
                j += 1
            if j < len(toks) and toks[j][0] == "ident" and stmt_has_body(stmt):
                return {texts[j]}, None
            break
        if text not in SPECIFIERS:
            break
    # Functions and variables: those of an unnamed namespace or static, inline functions
    # (defined again in the same unit is an error) and constants (internal, as static).
    names = set()
    for declarator in split_top_commas(toks):
        name, is_function = declarator_name(declarator)
        if not name or (is_function and MACRO_CALL.match(name) and not is_static):
            continue  # a macro's use (a test, a message map), not a function of that name
        if local or is_static:
            names.add(name)
        elif is_function and {"inline", "constexpr", "consteval"} & set(words):
            names.add(name)
        elif not is_function and has_const and "extern" not in words:
            names.add(name)
    return names, None


def stmt_has_body(stmt):
    return bool(stmt) and stmt[-1][1] == "{"


def split_top_commas(toks):
    parts, current, depth = [], [], 0
    for kind, text in toks:
        if text in ("(", "[", "{", "<"):
            depth += 1
        elif text in (")", "]", "}", ">") and depth:
            depth -= 1
        if text == "," and depth == 0:
            parts.append(current)
            current = []
        else:
            current.append((kind, text))
    parts.append(current)
    return parts


def declarator_name(toks):
    texts = [t for _, t in toks]
    # Where the declarator's name ends: at an initializer, an array bound, a body or the
    # parameter list.
    end = len(texts)
    angles = 0
    for i, text in enumerate(texts):
        if text == "<" and i > 0 and toks[i - 1][0] == "ident" and texts[i - 1] != "operator":
            angles += 1
            continue
        if text == ">" and angles:
            angles -= 1
            continue
        if angles:
            continue
        if text in ("=", "[", "{", ";"):
            end = i
            break
        if text == "(":
            # "(*name)": a pointer to a function.
            if i + 2 < len(texts) and texts[i + 1] == "*" and toks[i + 2][0] == "ident":
                return texts[i + 2], False
            end = i
            break
    head = texts[:end]
    is_function = end < len(texts) and texts[end] == "("
    if "operator" in head:
        k = head.index("operator")
        if k > 0 and head[k - 1] == "::":
            return None, True
        return "operator" + "".join(head[k + 1:]), True
    for i in range(len(head) - 1, -1, -1):
        if toks[i][0] == "ident":
            if i > 0 and head[i - 1] == "::":
                return None, is_function  # a member or a namespace's own name, defined out of line
            return head[i], is_function
    return None, is_function


def enumerators(body):
    names, expect = set(), True
    depth = 0
    for kind, text in body:
        if text in ("(", "{", "["):
            depth += 1
        elif text in (")", "}", "]"):
            depth -= 1
        elif depth == 0 and text == ",":
            expect = True
        elif depth == 0 and expect and kind == "ident":
            names.add(text)
            expect = False
    return names


def defined_macros(directives):
    defined = {args.split("(")[0].split()[0] for d, args in directives if d == "define" and args.split()}
    undefined = {args.split()[0] for d, args in directives if d == "undef" and args.split()}
    return defined, undefined


def includes_of(directives):
    out = []
    for d, args in directives:
        if d == "include":
            m = re.match(r'\s*(?:"([^"]+)"|<([^>]+)>)', args)
            if m:
                out.append((m.group(1) or m.group(2), m.group(2) is not None))
    return out


class Headers:
    """Our headers (every identifier, every macro) and the system's (their macros only)."""

    SYSTEM_DIRS = ["/usr/include", "/usr/include/x86_64-linux-gnu", "/usr/local/include"]

    def __init__(self, root, include_dirs):
        self.root = root
        self.include_dirs = include_dirs
        self.cache = {}

    def resolve(self, name, here, angle, from_system=False):
        # A system header's includes are read without its conditions: one for another
        # system (a Windows header of the same name as ours) must not reach our tree.
        for base in [] if from_system else ([] if angle else [here]) + self.include_dirs + [self.root]:
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path):
                return ("ours", path)
        # The C++ library's own headers are read by every source alike; other system
        # headers (C and POSIX, X11, ...) bring macros.
        if angle and ("/" in name or name.endswith(".h")):
            for base in self.SYSTEM_DIRS:
                path = os.path.join(base, name)
                if os.path.isfile(path):
                    return ("system", path)
        return None

    def info(self, key):
        """(identifiers, macros, included headers) of one header."""
        if key in self.cache:
            return self.cache[key]
        kind, path = key
        self.cache[key] = (set(), set(), [])
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            return self.cache[key]
        code, directives = split_lines(text)
        idents = {t for k, t in tokens(code) if k == "ident"} if kind == "ours" else set()
        defined, undefined = defined_macros(directives)
        included = [self.resolve(n, os.path.dirname(path), a, kind == "system") for n, a in includes_of(directives)]
        self.cache[key] = (idents, defined - undefined, [k for k in included if k])
        return self.cache[key]

    def idents(self, key):
        return self.info(key)[0]

    def macros(self, key):
        return self.info(key)[1]

    def read_in_order(self, key, seen, out):
        if not key or key in seen:
            return
        seen.add(key)
        for included in self.info(key)[2]:
            self.read_in_order(included, seen, out)
        out.append(key)


class Source:
    def __init__(self, path, headers):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        code, directives = split_lines(text)
        toks = tokens(code)
        self.path = path
        self.idents = {t for k, t in toks if k == "ident"}
        defined, undefined = defined_macros(directives)
        # Macros reach every source after this one; using-directives too, but sources that
        # open the same namespaces may follow one another.
        self.macros = bool(defined - undefined)
        self.own_macros = defined - undefined
        self.all_macros = defined | undefined
        self.directives = set()
        self.declared = set(defined & undefined)
        self.scan(toks)
        self.code_idents = set(self.idents)
        # The headers in the order the source reads them (each after those it includes).
        self.headers = []
        seen = set()
        for name, angle in includes_of(directives):
            headers.read_in_order(headers.resolve(name, os.path.dirname(path), angle), seen, self.headers)
        for header in self.headers:
            self.idents |= headers.idents(header)

    def scan(self, toks):
        # Scopes: "ns", "anon" (unnamed namespace), "other" (a body inside a declaration).
        stack, names, stmt, body, body_enum = [], [], [], [], False
        for kind, text in toks:
            namespace_scope = all(s in ("ns", "anon") for s in stack)
            if not namespace_scope:
                if text == "{":
                    stack.append("other")
                    names.append("")
                elif text == "}":
                    stack.pop()
                    names.pop()
                    if body_enum and all(s in ("ns", "anon") for s in stack):
                        self.declared |= enumerators(body)
                        body_enum = False
                if body_enum:
                    body.append((kind, text))
                continue
            local = "anon" in stack
            if text == "{":
                # Macro uses without a semicolon (a message map) may run into the namespace
                # that follows them: the namespace is what comes after its keyword.
                texts = [t for _, t in stmt]
                if "namespace" in texts[1:]:
                    at = len(texts) - 1 - texts[::-1].index("namespace")
                    if all(k == "ident" or t == "::" for k, t in stmt[at + 1:]) and texts[at - 1] != "using":
                        stmt = stmt[at - 1:] if texts[at - 1] == "inline" else stmt[at:]
                words = [t for k, t in stmt if k == "ident"]
                if stmt and stmt[0][1] in ("namespace", "inline") and "namespace" in words[:2]:
                    stack.append("ns" if words[-1] != "namespace" else "anon")
                    names.append("".join(t for _, t in stmt[words.index("namespace") + 1:]))
                elif stmt and stmt[0][1] == "extern" and len(stmt) == 2 and stmt[1][0] == "str":
                    stack.append("ns")
                    names.append("")
                else:
                    declared, _ = declared_names(stmt + [(kind, text)], local)
                    self.declared |= declared
                    stack.append("other")
                    names.append("")
                    # An unscoped enumeration's values are names of the enclosing scope.
                    plain = [t for _, t in without_templates_and_attributes(stmt)]
                    body_enum = "enum" in plain and not {"class", "struct"} & set(plain[plain.index("enum"):])
                    body = []
                stmt = []
            elif text == "}":
                if stack:
                    stack.pop()
                    names.pop()
                stmt = []
            elif text == ";":
                declared, directive = declared_names(stmt, local)
                self.declared |= declared
                if directive:
                    self.directives.add(("::".join(names), directive))
                stmt = []
            else:
                stmt.append((kind, text))


def reads_alike(group, headers):
    """Whether every source of the group, compiled after the ones before it, sees each
    header and its own code under the same macros as when compiled alone. A header is
    read once a unit, under the macros of the headers read before it: a header that
    defines a name another one spells (an A/W name, a system macro) must come first in
    every source of the group that reads both, as it did alone; nor may it be defined
    again by one read later."""
    first_seen = {}
    defined = set()
    for s in group:
        own = set()
        for header in s.headers:
            # A macro is also spelled where it is defined: defined again it is an error.
            spelled = headers.idents(header) | headers.macros(header)
            alone = spelled & own
            if header in first_seen:
                if first_seen[header] != alone:
                    return False
            else:
                if spelled & defined != alone:
                    return False
                first_seen[header] = alone
                defined |= headers.macros(header)
            own |= headers.macros(header)
        spelled = s.code_idents | s.all_macros
        if spelled & defined != spelled & own:
            return False
        defined |= s.own_macros
    return True


def compile_order(group):
    # Sources whose using-directives or macros reach the sources after them come last.
    return sorted(group, key=lambda s: (s.macros, bool(s.directives)))


def main():
    args = sys.argv[1:]
    batch = int(args[0])
    root = args[1]
    split = args.index("--")
    include_dirs = args[2:split]
    with open(args[split + 1], encoding="utf-8") as f:
        paths = [line.strip() for line in f if line.strip()]

    headers = Headers(root, include_dirs)
    sources = [Source(p, headers) for p in paths]

    def clash(a, b):
        return bool(a.declared & b.idents) or bool(b.declared & a.idents)

    def fits(s, group):
        if len(group) >= batch or any(clash(s, o) for o in group):
            return False
        # Macros reach every later source: one such source a group, compiled last. Sources
        # that open namespaces follow the others, and only those that open the same ones
        # follow one another.
        if s.macros and any(o.macros for o in group):
            return False
        opened = [o.directives for o in group if o.directives]
        if s.directives and any(d != s.directives for d in opened):
            return False
        return reads_alike(compile_order(group + [s]), headers)

    groups = []  # each: list of sources
    alone = []
    for s in sources:
        for g in groups:
            if fits(s, g):
                g.append(s)
                break
        else:
            groups.append([s])
    order = []
    number = 0
    for g in groups:
        if len(g) == 1:
            alone.append(g[0])
            continue
        for s in compile_order(g):
            order.append((str(number), s.path))
        number += 1
    order += [("alone", s.path) for s in alone]
    for group, path in order:
        print(f"{group}\t{path}")


if __name__ == "__main__":
    main()
