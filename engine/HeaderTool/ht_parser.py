"""Reads reflection markup (UCLASS, USTRUCT, UENUM, UINTERFACE, UPROPERTY,
UFUNCTION, dynamic delegates) from the tokens of one header."""

import os
import re

from ht_lexer import HeaderError, preprocess, tokenize

CLASS_SPECIFIERS = {
    "abstract", "blueprintable", "notblueprintable", "blueprinttype", "notblueprinttype", "config",
    "defaultconfig", "globaluserconfig", "projectuserconfig", "perobjectconfig", "configdonotcheckdefaults",
    "transient", "nontransient", "minimalapi", "requiredapi", "within", "classgroup", "meta", "hidecategories",
    "showcategories", "editinlinenew", "noteditinlinenew", "notplaceable", "placeable", "defaulttoinstanced",
    "const", "deprecated", "hidedropdown", "autoexpandcategories", "autocollapsecategories",
    "collapsecategories", "dontcollapsecategories", "customconstructor", "noexport", "displayname",
    "hidefunctions", "showfunctions", "advancedclassdisplay", "conversionroot", "earlyaccesspreview",
    "experimental", "sparseclassdatatype", "customfieldnotify", "dontautocollapsecategories", "category",
    "intrinsic", "cannotimplementinterfaceinblueprint", "prioritizecategories",
}
STRUCT_SPECIFIERS = {"blueprinttype", "notblueprinttype", "atomic", "immutable", "noexport", "meta",
                     "hasnativemake", "hasnativebreak", "displayname", "category"}
ENUM_SPECIFIERS = {"blueprinttype", "flags", "meta", "displayname", "category"}
PROPERTY_SPECIFIERS = {
    "editanywhere", "editdefaultsonly", "editinstanceonly", "visibleanywhere", "visibledefaultsonly",
    "visibleinstanceonly", "blueprintreadwrite", "blueprintreadonly", "blueprintassignable",
    "blueprintcallable", "blueprintauthorityonly", "config", "globalconfig", "transient", "duplicatetransient",
    "nonpieduplicatetransient", "textexporttransient", "savegame", "replicated", "replicatedusing",
    "notreplicated", "category", "meta", "instanced", "export", "noclear", "editfixedsize", "advanceddisplay",
    "simpledisplay", "interp", "nontransactional", "assetregistrysearchable", "blueprintsetter",
    "blueprintgetter", "skipserialization", "displayname", "edittime", "repretry", "localized", "setter",
    "getter", "fieldnotify", "editinline",
}
FUNCTION_SPECIFIERS = {
    "blueprintcallable", "blueprintpure", "blueprintnativeevent", "blueprintimplementableevent",
    "blueprintauthorityonly", "blueprintcosmetic", "server", "client", "netmulticast", "reliable",
    "unreliable", "withvalidation", "exec", "callineditor", "category", "meta", "sealedevent",
    "blueprintinternaluseonly", "displayname", "blueprintgetter", "blueprintsetter", "serviceresponse",
    "servicerequest", "customthunk", "notblueprintable", "keywords", "fieldnotify",
}
INTERFACE_SPECIFIERS = CLASS_SPECIFIERS

NUMERIC = {"bool", "int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float", "double"}
BUILTIN = NUMERIC | {"FName", "FString", "FText"}
CONTAINERS = {"TArray", "TMap", "TSet"}
WRAPPERS = {"TWeakObjectPtr", "TSoftObjectPtr", "TSoftClassPtr", "TSubclassOf", "TScriptInterface", "TEnumAsByte",
            "TLazyObjectPtr"}
# Classes of the object system itself that a reflected class may derive from.
INTRINSIC_CLASSES = {"UObject", "UInterface", "UField", "UStruct", "UClass", "UScriptStruct", "UFunction",
                     "UEnum", "UPackage"}


class Specifiers:
    def __init__(self):
        self.items = []  # (lower key, original key, value or None)
        self.meta = []   # (key, value)

    def has(self, key):
        return any(k == key for k, _, _ in self.items)

    def get(self, key):
        for k, _, v in self.items:
            if k == key:
                return v
        return None


class Property:
    def __init__(self):
        self.name = ""
        self.type_str = ""
        self.type_tree = None
        self.line = 0
        self.specs = None
        self.array_dim = None
        self.bitfield = False
        self.access = "public"


class Param:
    def __init__(self):
        self.name = ""
        self.type_str = ""
        self.is_const = False
        self.is_ref = False
        self.ref_marked = False
        self.default = None
        self.line = 0


class Function:
    def __init__(self):
        self.name = ""
        self.ret = "void"
        self.params = []
        self.specs = None
        self.is_static = False
        self.is_virtual = False
        self.is_const = False
        self.line = 0
        self.access = "public"


class Record:
    """A class, struct or the two halves of an interface."""

    def __init__(self, kind):
        self.kind = kind  # class | struct | uinterface | iinterface
        self.name = ""
        self.super_name = None
        self.bases = []
        self.specs = Specifiers()
        self.line = 0
        self.body_line = None
        self.body_macro = None
        self.properties = []
        self.functions = []
        self.identifiers = set()
        self.declares_ctor_with_initializer = False
        self.noexport = False
        self.delegates = []


class Enum:
    def __init__(self):
        self.name = ""
        self.cpp_name = ""
        self.form = "enumclass"
        self.underlying = None
        self.values = []  # (name, meta list)
        self.specs = None
        self.line = 0


class Delegate:
    def __init__(self):
        self.name = ""
        self.multicast = False
        self.params = []  # Param
        self.line = 0
        self.owner = None


class Header:
    def __init__(self, path):
        self.path = path
        self.base = os.path.splitext(os.path.basename(path))[0]
        self.records = []
        self.enums = []
        self.delegates = []
        self.includes = []


def join_tokens(toks):
    out = ""
    prev = None
    for t in toks:
        s = t.text if hasattr(t, "text") else t
        if prev is not None:
            if s in ("<", ">", "::", ",", "*", "&", ")", "]", "[", "(") or prev in ("<", "::", "(", "[", "~"):
                pass
            elif prev == ",":
                out += " "
            else:
                out += " "
        if s == ",":
            out += ","
        else:
            out += s
        prev = s
    return out.replace(",", ", ").replace("  ", " ")


class TypeNode:
    def __init__(self, name, args, pointer, const, ref):
        self.name = name
        self.args = args
        self.pointer = pointer
        self.const = const
        self.ref = ref


def parse_type(toks):
    """Parses a C++ type into a TypeNode; raises ValueError if it cannot."""
    pos = [0]

    def peek():
        return toks[pos[0]].text if pos[0] < len(toks) else None

    def take():
        t = toks[pos[0]]
        pos[0] += 1
        return t.text

    def node():
        const = False
        while peek() in ("const", "class", "struct", "enum", "typename", "volatile"):
            if take() == "const":
                const = True
        name = ""
        if peek() == "::":
            take()
        if peek() is None or not re.match(r"[A-Za-z_]\w*$", peek()):
            raise ValueError("expected a type name")
        name = take()
        while peek() == "::":
            take()
            if peek() is None:
                raise ValueError("bad qualified name")
            name += "::" + take()
        # "unsigned int", "long long", ...
        while name in ("unsigned", "signed", "long", "short") and peek() in ("int", "char", "long", "short"):
            name += " " + take()
        args = []
        if peek() == "<":
            take()
            while True:
                args.append(node())
                if peek() == ",":
                    take()
                    continue
                if peek() == ">":
                    take()
                    break
                raise ValueError("bad template arguments")
        pointer = 0
        ref = False
        while peek() in ("*", "&", "const", "&&"):
            t = take()
            if t == "*":
                pointer += 1
            elif t in ("&", "&&"):
                ref = True
            else:
                const = True
        return TypeNode(name, args, pointer, const, ref)

    result = node()
    if pos[0] != len(toks):
        raise ValueError("unexpected '%s' in type" % toks[pos[0]].text)
    return result


def _is_object_class_name(name):
    base = name.split("::")[-1]
    return len(base) > 1 and base[0] in "UA" and base[1].isupper()


def check_type(node, inner=False):
    """Returns None if a reflected property may have this type, else a reason."""
    n = node.name
    if n in BUILTIN:
        if node.pointer:
            return f"pointer to {n} cannot be reflected"
        if node.args:
            return f"{n} takes no template arguments"
        return None
    if n in CONTAINERS:
        if node.pointer:
            return f"pointer to {n} cannot be reflected"
        want = 2 if n == "TMap" else 1
        if len(node.args) < want:
            return f"{n} needs {want} template argument(s)"
        for a in node.args[:want]:
            if a.name in CONTAINERS:
                return f"nested containers ({n} of {a.name}) are not supported"
            reason = check_type(a, True)
            if reason:
                return reason
        return None
    if n in WRAPPERS:
        if node.pointer or len(node.args) != 1 or node.args[0].pointer or node.args[0].args:
            return f"{n} needs one class or enum argument"
        arg = node.args[0].name.split("::")[0]
        if n == "TEnumAsByte":
            return None if arg[:1] == "E" else f"TEnumAsByte of '{node.args[0].name}' (expected an enum)"
        if n == "TScriptInterface":
            return None if arg[:1] == "I" else f"TScriptInterface of '{arg}' (expected an I-interface)"
        return None if _is_object_class_name(arg) else f"{n} of '{arg}' (expected an object class)"
    if node.pointer:
        if node.pointer == 1 and _is_object_class_name(n):
            return None
        return f"pointer type '{n}*' cannot be reflected (only object pointers)"
    if node.args:
        return f"template type '{n}' cannot be reflected"
    base = n.split("::")[-1]
    first = n.split("::")[0]
    if len(base) > 1 and base[0] == "F" and base[1].isupper():
        return None
    if len(first) > 1 and first[0] == "E" and first[1].isupper():
        return None
    return f"type '{n}' cannot be reflected"


def split_top(toks, sep=",", track_angles=True):
    parts = []
    cur = []
    depth = 0
    for t in toks:
        s = t.text
        if s in ("(", "[", "{") or (track_angles and s == "<"):
            depth += 1
        elif s in (")", "]", "}") or (track_angles and s == ">"):
            depth -= 1
        if s == sep and depth == 0:
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    if cur or parts:
        parts.append(cur)
    return parts


class Parser:
    def __init__(self, path, text):
        self.path = path
        self.header = Header(path)
        src, includes = preprocess(path, text)
        self.header.includes = includes
        self.toks = tokenize(path, src)
        self.pos = 0
        self.u_interfaces = {}

    def error(self, line, msg):
        raise HeaderError(self.path, line, msg)

    def peek(self, k=0):
        i = self.pos + k
        return self.toks[i] if i < len(self.toks) else None

    def at(self, text, k=0):
        t = self.peek(k)
        return t is not None and t.text == text

    def take(self):
        t = self.peek()
        if t is None:
            last = self.toks[-1].line if self.toks else 1
            self.error(last, "unexpected end of file")
        self.pos += 1
        return t

    def expect(self, text):
        t = self.take()
        if t.text != text:
            self.error(t.line, f"expected '{text}' but found '{t.text}'")
        return t

    def balanced(self, open_="(", close=")"):
        """At an opening token: returns the tokens inside, consuming the closer."""
        start = self.expect(open_)
        depth = 1
        out = []
        while True:
            t = self.peek()
            if t is None:
                self.error(start.line, f"unbalanced '{open_}'")
            self.pos += 1
            if t.text == open_:
                depth += 1
            elif t.text == close:
                depth -= 1
                if depth == 0:
                    return out
            out.append(t)

    def skip_braces(self):
        self.balanced("{", "}")

    # ---- specifiers ----
    def specifiers(self, toks, allowed, what, line):
        specs = Specifiers()
        for part in split_top(toks, ",", False):
            if not part:
                continue
            key_tok = part[0]
            key = key_tok.text
            value = None
            if len(part) > 1:
                if part[1].text != "=":
                    self.error(key_tok.line, f"bad {what} specifier '{join_tokens(part)}'")
                vtoks = part[2:]
                if key.lower() == "meta":
                    if not vtoks or vtoks[0].text != "(":
                        self.error(key_tok.line, "meta needs '(Key=Value, ...)'")
                    for m in split_top(vtoks[1:-1], ",", False):
                        if not m:
                            continue
                        mk = m[0].text
                        mv = ""
                        if len(m) > 2 and m[1].text == "=":
                            mv = "".join(x.text for x in m[2:])
                            if mv.startswith('"') and mv.endswith('"'):
                                mv = mv[1:-1]
                        specs.meta.append((mk, mv))
                    continue
                value = "".join(x.text for x in vtoks)
                if value.startswith('"') and value.endswith('"'):
                    value = value[1:-1]
            if key.lower() not in allowed:
                self.error(key_tok.line, f"unknown {what} specifier '{key}'")
            specs.items.append((key.lower(), key, value))
        return specs

    # ---- top level ----
    def parse(self):
        while self.peek() is not None:
            t = self.peek()
            s = t.text
            if s == "UCLASS":
                self.parse_record("class")
            elif s == "USTRUCT":
                self.parse_record("struct")
            elif s == "UINTERFACE":
                self.parse_record("uinterface")
            elif s == "UENUM":
                self.parse_enum()
            elif s.startswith("DECLARE_DYNAMIC_"):
                self.parse_delegate(None)
            elif s in ("class", "struct") and self.is_interface_half():
                self.parse_iinterface()
            elif s in ("UPROPERTY", "UFUNCTION") :
                self.error(t.line, f"{s} outside a reflected class or struct")
            elif s in ("GENERATED_BODY", "GENERATED_UCLASS_BODY", "GENERATED_USTRUCT_BODY"):
                self.error(t.line, f"{s} in a class or struct without reflection markup")
            else:
                self.pos += 1
        self.check_includes()
        return self.header

    def is_interface_half(self):
        k = 1
        while self.peek(k) is not None and re.match(r"[A-Z0-9_]+_API$", self.peek(k).text):
            k += 1
        t = self.peek(k)
        if t is None or not t.text.startswith("I"):
            return False
        if ("U" + t.text[1:]) not in self.u_interfaces:
            return False
        nxt = self.peek(k + 1)
        return nxt is not None and nxt.text in (":", "{")

    def check_includes(self):
        h = self.header
        needs = any(not r.noexport for r in h.records) or h.enums
        if not needs:
            return
        want = h.base + ".generated.h"
        if not h.includes or os.path.basename(h.includes[-1][1]) != want:
            line = h.includes[-1][0] if h.includes else 1
            self.error(line, f'missing #include "{want}" as the last include')

    def class_head(self, kind, line):
        kw = self.take()
        if kw.text not in ("class", "struct"):
            self.error(kw.line, f"expected 'class' or 'struct' after the markup, found '{kw.text}'")
        while self.peek() is not None and re.match(r"[A-Z0-9_]+_API$", self.peek().text):
            self.pos += 1
        name_tok = self.take()
        if not re.match(r"[A-Za-z_]\w*$", name_tok.text):
            self.error(name_tok.line, f"expected a type name, found '{name_tok.text}'")
        rec = Record(kind)
        rec.name = name_tok.text
        rec.line = name_tok.line
        if self.at("final"):
            self.pos += 1
        if self.at(":"):
            self.pos += 1
            base_toks = []
            while not self.at("{"):
                if self.peek() is None or self.at(";"):
                    self.error(name_tok.line, f"expected '{{' after the bases of {rec.name}")
                base_toks.append(self.take())
            for part in split_top(base_toks):
                words = [x.text for x in part if x.text not in ("public", "protected", "private", "virtual")]
                if words:
                    rec.bases.append("".join(words))
            if rec.bases:
                rec.super_name = rec.bases[0]
        if not self.at("{"):
            t = self.peek()
            self.error(t.line if t else line, f"expected the body of {rec.name}")
        return rec

    def parse_record(self, kind):
        macro = self.take()
        spec_toks = self.balanced()
        allowed = {"class": CLASS_SPECIFIERS, "struct": STRUCT_SPECIFIERS, "uinterface": INTERFACE_SPECIFIERS}[kind]
        specs = self.specifiers(spec_toks, allowed, {"class": "class", "struct": "struct", "uinterface": "interface"}[kind], macro.line)
        rec = self.class_head(kind, macro.line)
        rec.specs = specs
        rec.noexport = kind == "struct" and specs.has("noexport")
        self.parse_body(rec)
        if kind == "uinterface":
            self.u_interfaces[rec.name] = rec
        if rec.body_line is None and not rec.noexport:
            self.error(rec.line, f"{rec.name} has reflection markup but no GENERATED_BODY()")
        self.header.records.append(rec)

    def parse_iinterface(self):
        start = self.peek()
        rec = self.class_head("iinterface", start.line)
        rec.specs = Specifiers()
        self.parse_body(rec)
        if rec.body_line is None:
            self.error(rec.line, f"{rec.name} has no GENERATED_BODY()")
        self.header.records.append(rec)

    def parse_body(self, rec):
        self.expect("{")
        access = "public" if rec.kind == "struct" else "private"
        while True:
            t = self.peek()
            if t is None:
                self.error(rec.line, f"unterminated body of {rec.name}")
            s = t.text
            if s == "}":
                self.pos += 1
                break
            if s in ("public", "protected", "private") and self.at(":", 1):
                access = s
                self.pos += 2
            elif s in ("GENERATED_BODY", "GENERATED_UCLASS_BODY", "GENERATED_USTRUCT_BODY",
                       "GENERATED_UINTERFACE_BODY", "GENERATED_IINTERFACE_BODY"):
                self.pos += 1
                self.balanced()
                rec.body_line = t.line
                rec.body_macro = s
                legacy = s in ("GENERATED_UCLASS_BODY", "GENERATED_UINTERFACE_BODY")
                access = "public" if (legacy or rec.kind == "struct") else "private"
                rec.legacy = legacy
            elif s == "UPROPERTY":
                self.pos += 1
                specs = self.specifiers(self.balanced(), PROPERTY_SPECIFIERS, "property", t.line)
                self.parse_property(rec, specs, access, t.line)
            elif s == "UFUNCTION":
                self.pos += 1
                specs = self.specifiers(self.balanced(), FUNCTION_SPECIFIERS, "function", t.line)
                if rec.kind == "struct":
                    self.error(t.line, "UFUNCTION is not allowed in a USTRUCT")
                self.parse_function(rec, specs, access, t.line)
            elif s.startswith("DECLARE_DYNAMIC_"):
                self.parse_delegate(rec)
            elif s in ("UCLASS", "USTRUCT", "UENUM", "UINTERFACE"):
                self.error(t.line, f"{s} inside another type is not supported")
            elif s == "{":
                self.skip_braces()
            elif s == "(":
                # Member declarations with parens: note constructors taking an initializer.
                inner = self.balanced()
                prev = self.toks[self.pos - len(inner) - 2] if self.pos - len(inner) - 2 >= 0 else None
                if prev is not None and prev.text == rec.name and any(x.text == "FObjectInitializer" for x in inner):
                    rec.declares_ctor_with_initializer = True
            else:
                if t.kind == "id":
                    rec.identifiers.add(s)
                self.pos += 1
        if self.at(";"):
            self.pos += 1

    def parse_property(self, rec, specs, access, line):
        toks = []
        depth = 0
        while True:
            t = self.take()
            if t.text in ("(", "{", "[", "<"):
                depth += 1
            elif t.text in (")", "}", "]", ">"):
                depth -= 1
            if t.text == ";" and depth <= 0:
                break
            toks.append(t)
        # Cut default value and bitfield width.
        decl = []
        depth = 0
        bitfield = False
        for i, t in enumerate(toks):
            if t.text in ("(", "[", "<"):
                depth += 1
            elif t.text in (")", "]", ">"):
                depth -= 1
            if depth == 0 and t.text in ("=", "{"):
                break
            if depth == 0 and t.text == ":" :
                bitfield = True
                break
            decl.append(t)
        array_dim = None
        if decl and decl[-1].text == "]":
            j = len(decl) - 1
            while j >= 0 and decl[j].text != "[":
                j -= 1
            array_dim = join_tokens(decl[j + 1:-1])
            decl = decl[:j]
        if len(decl) < 2 or decl[-1].kind != "id":
            self.error(line, "cannot read the UPROPERTY declaration")
        p = Property()
        p.name = decl[-1].text
        p.line = decl[-1].line
        p.specs = specs
        p.access = access
        p.bitfield = bitfield
        p.array_dim = array_dim
        type_toks = [x for x in decl[:-1] if x.text not in ("mutable", "static", "inline")]
        p.type_str = join_tokens(type_toks)
        try:
            p.type_tree = parse_type(type_toks)
        except ValueError as e:
            self.error(p.line, f"UPROPERTY {p.name}: cannot read type '{p.type_str}' ({e})")
        if p.type_tree.ref:
            self.error(p.line, f"UPROPERTY {p.name}: references cannot be reflected")
        reason = check_type(p.type_tree)
        if reason:
            self.error(p.line, f"UPROPERTY {p.name} has an unsupported type: {reason}")
        if bitfield and p.type_tree.name not in ("uint8", "uint16", "uint32", "bool"):
            self.error(p.line, f"UPROPERTY {p.name}: only bool or unsigned bitfields can be reflected")
        if specs.has("replicatedusing") and not specs.get("replicatedusing"):
            self.error(p.line, "ReplicatedUsing needs a function name")
        rec.properties.append(p)

    def parse_params(self, toks, line, what):
        params = []
        if len(toks) == 1 and toks[0].text == "void":
            return params
        for part in split_top(toks):
            if not part:
                continue
            prm = Param()
            prm.line = part[0].line
            if part[0].text == "UPARAM":
                close = 1
                depth = 0
                for k in range(1, len(part)):
                    if part[k].text == "(":
                        depth += 1
                    elif part[k].text == ")":
                        depth -= 1
                        if depth == 0:
                            close = k
                            break
                if any(x.text.lower() == "ref" for x in part[2:close]):
                    prm.ref_marked = True
                part = part[close + 1:]
            eq = None
            depth = 0
            for k, x in enumerate(part):
                if x.text in ("(", "<", "{", "["):
                    depth += 1
                elif x.text in (")", ">", "}", "]"):
                    depth -= 1
                elif x.text == "=" and depth == 0:
                    eq = k
                    break
            if eq is not None:
                prm.default = join_tokens(part[eq + 1:])
                part = part[:eq]
            if len(part) < 2 or part[-1].kind != "id":
                self.error(prm.line, f"{what}: parameters need a type and a name")
            prm.name = part[-1].text
            ttoks = part[:-1]
            prm.type_str = join_tokens(ttoks)
            try:
                tree = parse_type(ttoks)
            except ValueError as e:
                self.error(prm.line, f"{what}: cannot read parameter type '{prm.type_str}' ({e})")
            prm.is_ref = tree.ref
            prm.is_const = tree.const and (tree.pointer == 0 or ttoks[0].text == "const")
            reason = check_type(TypeNode(tree.name, tree.args, tree.pointer, False, False))
            if reason:
                self.error(prm.line, f"{what}: parameter {prm.name} has an unsupported type: {reason}")
            params.append(prm)
        return params

    def parse_function(self, rec, specs, access, line):
        f = Function()
        f.specs = specs
        f.access = access
        f.line = line
        head = []
        while not self.at("("):
            t = self.take()
            if t.text in (";", "{", "}"):
                self.error(t.line, "cannot read the UFUNCTION declaration")
            head.append(t)
        params = self.balanced()
        words = []
        for t in head:
            if t.text == "virtual":
                f.is_virtual = True
            elif t.text == "static":
                f.is_static = True
            elif t.text in ("FORCEINLINE", "inline", "explicit") or re.match(r"[A-Z0-9_]+_API$", t.text):
                pass
            else:
                words.append(t)
        if not words or words[-1].kind != "id":
            self.error(line, "cannot read the UFUNCTION name")
        f.name = words[-1].text
        ret = words[:-1]
        if not ret:
            self.error(line, f"UFUNCTION {f.name} needs a return type")
        f.ret = join_tokens(ret)
        if f.ret != "void":
            try:
                tree = parse_type(ret)
            except ValueError as e:
                self.error(line, f"UFUNCTION {f.name}: cannot read return type ({e})")
            reason = check_type(TypeNode(tree.name, tree.args, tree.pointer, False, False))
            if reason:
                self.error(line, f"UFUNCTION {f.name} has an unsupported return type: {reason}")
            if tree.ref:
                self.error(line, f"UFUNCTION {f.name}: returning a reference cannot be reflected")
        f.params = self.parse_params(params, line, f"UFUNCTION {f.name}")
        # Qualifiers, then ';' or an inline body.
        while True:
            t = self.peek()
            if t is None:
                self.error(line, f"unterminated declaration of {f.name}")
            if t.text == "const":
                f.is_const = True
                self.pos += 1
            elif t.text in ("override", "final", "noexcept"):
                self.pos += 1
            elif t.text == "=":
                self.pos += 2
            elif t.text == "PURE_VIRTUAL":
                self.pos += 1
                self.balanced()
            elif t.text == ";":
                self.pos += 1
                break
            elif t.text == "{":
                self.skip_braces()
                if self.at(";"):
                    self.pos += 1
                break
            else:
                self.error(t.line, f"unexpected '{t.text}' after UFUNCTION {f.name}")
        net = [k for k in ("server", "client", "netmulticast") if specs.has(k)]
        if len(net) > 1:
            self.error(line, f"UFUNCTION {f.name}: only one of Server, Client, NetMulticast")
        if net and not (specs.has("reliable") or specs.has("unreliable")):
            self.error(line, f"UFUNCTION {f.name}: a remote function needs Reliable or Unreliable")
        if net and f.ret != "void":
            self.error(line, f"UFUNCTION {f.name}: remote functions cannot return a value")
        if (specs.has("reliable") or specs.has("unreliable")) and not net:
            self.error(line, f"UFUNCTION {f.name}: Reliable/Unreliable without Server, Client or NetMulticast")
        if specs.has("blueprintnativeevent") and specs.has("blueprintimplementableevent"):
            self.error(line, f"UFUNCTION {f.name}: BlueprintNativeEvent and BlueprintImplementableEvent together")
        if net and f.is_static:
            self.error(line, f"UFUNCTION {f.name}: remote functions cannot be static")
        rec.functions.append(f)

    def parse_enum(self):
        macro = self.take()
        specs = self.specifiers(self.balanced(), ENUM_SPECIFIERS, "enum", macro.line)
        e = Enum()
        e.specs = specs
        e.line = macro.line
        if self.at("namespace"):
            self.pos += 1
            e.name = self.take().text
            self.expect("{")
            self.expect("enum")
            inner = self.take().text
            e.cpp_name = f"{e.name}::{inner}"
            e.form = "namespaced"
            if self.at(":"):
                self.pos += 1
                e.underlying = self.take().text
            self.parse_enum_values(e)
            self.expect(";")
            while not self.at("}"):
                self.take()
            self.pos += 1
        else:
            self.expect("enum")
            if self.at("class") or self.at("struct"):
                self.pos += 1
                e.form = "enumclass"
            else:
                e.form = "regular"
            e.name = self.take().text
            e.cpp_name = e.name
            if self.at(":"):
                self.pos += 1
                e.underlying = self.take().text
            self.parse_enum_values(e)
        if not re.match(r"E[A-Z]", e.name):
            pass
        self.header.enums.append(e)

    def parse_enum_values(self, e):
        body = self.balanced("{", "}")
        for part in split_top(body, ",", False):
            if not part:
                continue
            name = part[0]
            if name.kind != "id":
                self.error(name.line, f"bad enumerator in {e.name}")
            meta = []
            for k, t in enumerate(part):
                if t.text == "UMETA":
                    sub = []
                    depth = 0
                    for x in part[k + 1:]:
                        if x.text == "(":
                            depth += 1
                            if depth == 1:
                                continue
                        elif x.text == ")":
                            depth -= 1
                            if depth == 0:
                                break
                        sub.append(x)
                    for m in split_top(sub, ",", False):
                        if not m:
                            continue
                        mv = "".join(x.text for x in m[2:]) if len(m) > 2 else ""
                        if mv.startswith('"') and mv.endswith('"'):
                            mv = mv[1:-1]
                        meta.append((m[0].text, mv))
            e.values.append((name.text, meta))

    def parse_delegate(self, owner):
        macro = self.take()
        m = re.match(r"DECLARE_DYNAMIC_(MULTICAST_)?DELEGATE(?:_(\w+))?$", macro.text)
        if not m:
            self.error(macro.line, f"unknown delegate macro {macro.text}")
        suffix = m.group(2) or ""
        counts = {"": 0, "OneParam": 1, "TwoParams": 2, "ThreeParams": 3, "FourParams": 4, "FiveParams": 5, "SixParams": 6}
        if suffix not in counts:
            self.error(macro.line, f"{macro.text} is not supported (no return values, at most six parameters)")
        args = split_top(self.balanced(), ",", False)
        n = counts[suffix]
        if len(args) != 1 + 2 * n:
            self.error(macro.line, f"{macro.text} expects a name and {n} type/name pair(s)")
        d = Delegate()
        d.multicast = bool(m.group(1))
        d.line = macro.line
        d.owner = owner.name if owner else None
        d.name = "".join(x.text for x in args[0])
        for i in range(n):
            ttoks = args[1 + 2 * i]
            prm = Param()
            prm.name = "".join(x.text for x in args[2 + 2 * i])
            prm.type_str = join_tokens(ttoks)
            prm.line = macro.line
            try:
                tree = parse_type(ttoks)
            except ValueError as e:
                self.error(macro.line, f"{d.name}: cannot read parameter type '{prm.type_str}' ({e})")
            prm.is_ref = tree.ref
            prm.is_const = tree.const
            reason = check_type(TypeNode(tree.name, tree.args, tree.pointer, False, False))
            if reason:
                self.error(macro.line, f"{d.name}: parameter {prm.name} has an unsupported type: {reason}")
            d.params.append(prm)
        if self.at(";"):
            self.pos += 1
        if owner:
            owner.delegates.append(d)
        self.header.delegates.append(d)


def parse_header(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return Parser(path, text).parse()
