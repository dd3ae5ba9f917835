"""Preprocessing and tokenising of C++ headers, just enough for reflection markup."""

import re


class HeaderError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")
        self.path = path
        self.line = line
        self.message = message


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind = kind
        self.text = text
        self.line = line

    def __repr__(self):
        return f"Token({self.kind!r}, {self.text!r}, {self.line})"


_TOKEN_RE = re.compile(
    r"""
    (?P<ws>[ \t\r\f\v]+)
  | (?P<nl>\n)
  | (?P<lc>//[^\n]*)
  | (?P<bc>/\*.*?\*/)
  | (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.]|'(?=\w)|[eEpP][+-])*)
  | (?P<op>::|->|&&|\|\||==|!=|<=|\+\+|--|\.\.\.|[-+*/%&|^!~=<>?:;,.(){}\[\]#@$\\])
    """,
    re.VERBOSE | re.DOTALL,
)

# Conditions we know: editor-only code is out, "!CPP" blocks are for this tool.
_FALSE_CONDITIONS = {"0", "WITH_EDITOR", "WITH_EDITORONLY_DATA", "CPP", "defined(WITH_EDITOR)", "defined(WITH_EDITORONLY_DATA)"}
_TRUE_CONDITIONS = {"1", "!CPP"}


def _condition_value(expr):
    e = re.sub(r"\s+", "", expr)
    if e in _FALSE_CONDITIONS:
        return False
    if e in _TRUE_CONDITIONS:
        return True
    if e.startswith("!") and e[1:] in _FALSE_CONDITIONS:
        return True
    return True


def preprocess(path, text):
    """Returns (active source with inactive lines blanked, list of (line, include))."""
    lines = text.split("\n")
    out = []
    includes = []
    # Stack of (parent_active, this_branch_active, any_branch_taken)
    stack = []
    active = True
    i = 0
    in_block_comment = False
    while i < len(lines):
        raw = lines[i]
        lineno = i + 1
        # Join continuation lines of directives.
        stripped = raw.lstrip()
        if not in_block_comment and stripped.startswith("#"):
            full = raw
            extra = 0
            while full.endswith("\\") and i + extra + 1 < len(lines):
                extra += 1
                full = full[:-1] + " " + lines[i + extra]
            directive = full.lstrip()[1:].strip()
            m = re.match(r"(\w+)\s*(.*)", directive)
            name = m.group(1) if m else ""
            arg = m.group(2) if m else ""
            arg = re.sub(r"//.*$", "", arg).strip()
            if name in ("if", "ifdef", "ifndef"):
                if name == "if":
                    val = _condition_value(arg)
                elif name == "ifdef":
                    val = arg not in ("WITH_EDITOR", "WITH_EDITORONLY_DATA")
                else:
                    val = True
                stack.append([active, active and val, val])
                active = active and val
            elif name == "elif":
                if not stack:
                    raise HeaderError(path, lineno, "#elif without #if")
                parent, _, taken = stack[-1]
                val = (not taken) and _condition_value(arg)
                stack[-1] = [parent, parent and val, taken or val]
                active = parent and val
            elif name == "else":
                if not stack:
                    raise HeaderError(path, lineno, "#else without #if")
                parent, _, taken = stack[-1]
                stack[-1] = [parent, parent and not taken, True]
                active = parent and not taken
            elif name == "endif":
                if not stack:
                    raise HeaderError(path, lineno, "#endif without #if")
                active = stack.pop()[0]
            elif name == "include" and active:
                im = re.match(r'["<]([^">]+)[">]', arg)
                if im:
                    includes.append((lineno, im.group(1)))
            for _ in range(extra + 1):
                out.append("")
            i += extra + 1
            continue
        out.append(raw if active else "")
        # Track block comments only roughly, so a '#' inside one is not a directive.
        if active:
            s = re.sub(r'"(?:\\.|[^"\\])*"', '""', raw)
            s = re.sub(r"//.*$", "", s)
            pos = 0
            while True:
                if in_block_comment:
                    e = s.find("*/", pos)
                    if e < 0:
                        break
                    in_block_comment = False
                    pos = e + 2
                else:
                    b = s.find("/*", pos)
                    if b < 0:
                        break
                    in_block_comment = True
                    pos = b + 2
        i += 1
    if stack:
        raise HeaderError(path, len(lines), "unterminated #if")
    return "\n".join(out), includes


def tokenize(path, text):
    tokens = []
    line = 1
    pos = 0
    n = len(text)
    match = _TOKEN_RE.match
    while pos < n:
        m = match(text, pos)
        if not m:
            raise HeaderError(path, line, f"unexpected character {text[pos]!r}")
        kind = m.lastgroup
        s = m.group(kind)
        if kind == "nl":
            line += 1
        elif kind in ("ws", "lc"):
            pass
        elif kind == "bc":
            line += s.count("\n")
        else:
            tokens.append(Token(kind, s, line))
        pos = m.end()
    return tokens
