"""Writes <Header>.generated.h and <Header>.gen.cpp for one parsed header."""

import os
import re
import zlib

CLASS_FLAG = {
    "CLASS_Abstract": 0x1, "CLASS_DefaultConfig": 0x2, "CLASS_Config": 0x4, "CLASS_Transient": 0x8,
    "CLASS_Native": 0x80, "CLASS_PerObjectConfig": 0x400, "CLASS_EditInlineNew": 0x1000,
    "CLASS_Interface": 0x4000, "CLASS_Const": 0x10000, "CLASS_MinimalAPI": 0x80000,
    "CLASS_DefaultToInstanced": 0x200000, "CLASS_Deprecated": 0x2000000, "CLASS_HideDropDown": 0x4000000,
    "CLASS_GlobalUserConfig": 0x8000000, "CLASS_NotPlaceable": 0x200,
}
CPF = {
    "Edit": 0x1, "ConstParm": 0x2, "BlueprintVisible": 0x4, "ExportObject": 0x8, "BlueprintReadOnly": 0x10,
    "Net": 0x20, "EditFixedSize": 0x40, "Parm": 0x80, "OutParm": 0x100, "ReturnParm": 0x400,
    "DisableEditOnTemplate": 0x800, "Transient": 0x2000, "Config": 0x4000, "DisableEditOnInstance": 0x10000,
    "EditConst": 0x20000, "GlobalConfig": 0x40000, "InstancedReference": 0x80000,
    "DuplicateTransient": 0x200000, "SaveGame": 0x1000000, "NoClear": 0x2000000, "ReferenceParm": 0x8000000,
    "BlueprintAssignable": 0x10000000, "RepSkip": 0x80000000, "RepNotify": 0x100000000,
    "Interp": 0x200000000, "NonTransactional": 0x400000000, "AssetRegistrySearchable": 0x10000000000,
    "SimpleDisplay": 0x20000000000, "AdvancedDisplay": 0x40000000000, "Protected": 0x80000000000,
    "BlueprintCallable": 0x100000000000, "BlueprintAuthorityOnly": 0x200000000000,
    "TextExportTransient": 0x400000000000, "NonPIEDuplicateTransient": 0x800000000000,
    "ExposeOnSpawn": 0x1000000000000, "PersistentInstance": 0x2000000000000,
    "NativeAccessSpecifierPublic": 0x10000000000000, "NativeAccessSpecifierProtected": 0x20000000000000,
    "NativeAccessSpecifierPrivate": 0x40000000000000, "SkipSerialization": 0x80000000000000,
}
FUNC = {
    "Final": 0x1, "BlueprintAuthorityOnly": 0x4, "BlueprintCosmetic": 0x8, "Net": 0x40, "NetReliable": 0x80,
    "Exec": 0x200, "Native": 0x400, "Event": 0x800, "Static": 0x2000, "NetMulticast": 0x4000,
    "MulticastDelegate": 0x10000, "Public": 0x20000, "Private": 0x40000, "Protected": 0x80000,
    "Delegate": 0x100000, "NetServer": 0x200000, "NetClient": 0x1000000, "BlueprintCallable": 0x4000000,
    "BlueprintEvent": 0x8000000, "BlueprintPure": 0x10000000, "Const": 0x40000000, "NetValidate": 0x80000000,
}

PROPERTY_SPEC_FLAGS = {
    "editanywhere": ["Edit"],
    "editdefaultsonly": ["Edit", "DisableEditOnInstance"],
    "editinstanceonly": ["Edit", "DisableEditOnTemplate"],
    "visibleanywhere": ["Edit", "EditConst"],
    "visibledefaultsonly": ["Edit", "EditConst", "DisableEditOnInstance"],
    "visibleinstanceonly": ["Edit", "EditConst", "DisableEditOnTemplate"],
    "blueprintreadwrite": ["BlueprintVisible"],
    "blueprintreadonly": ["BlueprintVisible", "BlueprintReadOnly"],
    "blueprintassignable": ["BlueprintAssignable"],
    "blueprintcallable": ["BlueprintCallable"],
    "blueprintauthorityonly": ["BlueprintAuthorityOnly"],
    "config": ["Config"],
    "globalconfig": ["Config", "GlobalConfig"],
    "transient": ["Transient"],
    "duplicatetransient": ["DuplicateTransient"],
    "nonpieduplicatetransient": ["NonPIEDuplicateTransient"],
    "textexporttransient": ["TextExportTransient"],
    "savegame": ["SaveGame"],
    "replicated": ["Net"],
    "replicatedusing": ["Net", "RepNotify"],
    "notreplicated": ["RepSkip"],
    "instanced": ["PersistentInstance", "ExportObject", "InstancedReference"],
    "export": ["ExportObject"],
    "noclear": ["NoClear"],
    "editfixedsize": ["EditFixedSize"],
    "advanceddisplay": ["AdvancedDisplay"],
    "simpledisplay": ["SimpleDisplay"],
    "interp": ["Edit", "BlueprintVisible", "Interp"],
    "nontransactional": ["NonTransactional"],
    "assetregistrysearchable": ["AssetRegistrySearchable"],
    "skipserialization": ["SkipSerialization"],
}


def cstr(s):
    return 'TEXT("' + s.replace("\\", "\\\\").replace('"', '\\"') + '")'


def cstr_raw(s):
    """s is already the inside of a C string literal (escapes kept)."""
    return 'TEXT("' + s + '")'


def strip_prefix(name):
    if len(name) > 1 and name[0] in "UAFI" and name[1].isupper():
        return name[1:]
    return name


def file_id(path, base):
    crc = zlib.crc32(os.path.abspath(path).encode()) & 0xFFFFFFFF
    safe = "".join(c if c.isalnum() else "_" for c in base)
    return f"FID_{safe}_h_{crc:08x}"


def property_flags(p):
    bits = 0
    for k, _, _ in p.specs.items:
        for f in PROPERTY_SPEC_FLAGS.get(k, []):
            bits |= CPF[f]
    if p.access == "public":
        bits |= CPF["NativeAccessSpecifierPublic"]
    elif p.access == "protected":
        bits |= CPF["NativeAccessSpecifierProtected"] | CPF["Protected"]
    else:
        bits |= CPF["NativeAccessSpecifierPrivate"]
    return bits


def param_flags(prm):
    bits = CPF["Parm"]
    if prm.is_ref and not prm.is_const:
        bits |= CPF["OutParm"]
        if prm.ref_marked:
            bits |= CPF["ReferenceParm"]
    if prm.is_const:
        bits |= CPF["ConstParm"]
    return bits


def is_net(f):
    return f.specs.has("server") or f.specs.has("client") or f.specs.has("netmulticast")


def function_flags(f, owner_kind):
    s = f.specs
    bits = 0
    native_event = s.has("blueprintnativeevent")
    impl_event = s.has("blueprintimplementableevent")
    if not impl_event:
        bits |= FUNC["Native"]
    if native_event or impl_event:
        bits |= FUNC["Event"] | FUNC["BlueprintEvent"]
    if s.has("blueprintcallable"):
        bits |= FUNC["BlueprintCallable"]
    if s.has("blueprintpure"):
        bits |= FUNC["BlueprintCallable"] | FUNC["BlueprintPure"]
    if s.has("blueprintauthorityonly"):
        bits |= FUNC["BlueprintAuthorityOnly"]
    if s.has("blueprintcosmetic"):
        bits |= FUNC["BlueprintCosmetic"]
    if s.has("exec"):
        bits |= FUNC["Exec"]
    if is_net(f):
        bits |= FUNC["Net"] | FUNC["Event"]
        if s.has("server"):
            bits |= FUNC["NetServer"]
        if s.has("client"):
            bits |= FUNC["NetClient"]
        if s.has("netmulticast"):
            bits |= FUNC["NetMulticast"]
        if s.has("reliable"):
            bits |= FUNC["NetReliable"]
        if s.has("withvalidation"):
            bits |= FUNC["NetValidate"]
    if f.is_static:
        bits |= FUNC["Static"]
    if f.is_const:
        bits |= FUNC["Const"]
    bits |= {"public": FUNC["Public"], "protected": FUNC["Protected"], "private": FUNC["Private"]}[f.access]
    return bits


def params_decl(f):
    return ", ".join(f"{p.type_str} {p.name}" for p in f.params)


def params_args(f):
    return ", ".join(p.name for p in f.params)


def parms_struct_name(owner, f):
    return f"{owner}_event{f.name}_Parms"


class Generator:
    def __init__(self, header, module, known_reflected):
        self.h = header
        self.module = module
        self.package = f"/Script/{module}"
        self.known = known_reflected
        self.fid = file_id(header.path, header.base)
        self.local_names = {r.name for r in header.records}
        self.records = {r.name: r for r in header.records}

    # ---------- generated.h ----------
    def generated_h(self):
        out = [f"// Generated by the header tool from {os.path.basename(self.h.path)}. Do not edit.",
               "#pragma once", "",
               '#include "UObject/ObjectMacros.h"',
               '#include "UObject/Class.h"',
               '#include "Delegates/DelegateCombinations.h"', "",
               "#ifdef CURRENT_FILE_ID", "#undef CURRENT_FILE_ID", "#endif",
               f"#define CURRENT_FILE_ID {self.fid}", ""]
        for e in self.h.enums:
            if e.form == "enumclass":
                out.append(f"enum class {e.name} : {e.underlying or 'int'};")
                out.append(f"template <> UEnum* StaticEnum<{e.name}>();")
            elif e.form == "regular" and e.underlying:
                out.append(f"enum {e.name} : {e.underlying};")
                out.append(f"template <> UEnum* StaticEnum<{e.name}>();")
        out.append("")
        for r in self.h.records:
            if r.noexport:
                continue
            lines = self.body_lines(r)
            suffix = "_GENERATED_BODY_LEGACY" if getattr(r, "legacy", False) else "_GENERATED_BODY"
            out.append(f"#define {self.fid}_{r.body_line}{suffix} \\")
            out.extend("\t" + l + " \\" for l in lines)
            out.append("")
            # Both spellings, so either macro works on that line.
            other = "_GENERATED_BODY" if suffix.endswith("LEGACY") else "_GENERATED_BODY_LEGACY"
            out.append(f"#define {self.fid}_{r.body_line}{other} {self.fid}_{r.body_line}{suffix}")
            out.append("")
        return "\n".join(out) + "\n"

    def body_lines(self, r):
        L = []
        if r.kind == "struct":
            L.append("public:")
            L.append("static UScriptStruct* StaticStruct();")
            L.append(f"friend struct Z_Construct_UScriptStruct_{r.name}_Statics;")
            if r.super_name:
                L.append(f"typedef {r.super_name} Super;")
            return L
        if r.kind == "iinterface":
            uname = "U" + r.name[1:]
            L.append("public:")
            L.append(f"typedef {uname} UClassType;")
            L.append(f"typedef {r.name} ThisClass;")
            L.append("virtual UObject* _getUObject() const { return nullptr; }")
            for f in r.functions:
                if self.is_event(f):
                    obj = "const UObject* O" if f.is_const else "UObject* O"
                    sep = ", " if f.params else ""
                    L.append(f"static {f.ret} Execute_{f.name}({obj}{sep}{params_decl(f)});")
                    if f.specs.has("blueprintnativeevent") and (f.name + "_Implementation") not in r.identifiers:
                        const = " const" if f.is_const else ""
                        body = "{ }" if f.ret == "void" else f"{{ return {f.ret}(); }}"
                        L.append(f"virtual {f.ret} {f.name}_Implementation({params_decl(f)}){const} {body}")
            L.append(f"friend struct Z_Construct_UClass_{uname}_Statics;")
            return L
        legacy = getattr(r, "legacy", False)
        super_name = r.super_name or "UObject"
        L.append("public:")
        L.append(f"typedef {r.name} ThisClass;")
        L.append(f"typedef {super_name} Super;")
        L.append("static UClass* StaticClass();")
        L.append(f"static constexpr EClassFlags StaticClassFlags = (EClassFlags)0x{self.class_flags(r):x}u;")
        L.append(f'static constexpr const TCHAR* StaticPackage() {{ return TEXT("{self.package}"); }}')
        L.append(f"friend struct Z_Construct_UClass_{r.name}_Statics;")
        L.append("static void __DefaultConstructor(const FObjectInitializer& X) { VE_CONSTRUCT_OBJECT_BODY(X); }")
        if any(self.is_interface_base(b) for b in r.bases[1:]):
            L.append("virtual UObject* _getUObject() const override { return const_cast<ThisClass*>(this); }")
        for f in r.functions:
            const = " const" if f.is_const else ""
            if f.specs.has("blueprintnativeevent") and (f.name + "_Implementation") not in r.identifiers:
                L.append(f"virtual {f.ret} {f.name}_Implementation({params_decl(f)}){const};")
            if is_net(f):
                if (f.name + "_Implementation") not in r.identifiers:
                    L.append(f"virtual void {f.name}_Implementation({params_decl(f)});")
                if f.specs.has("withvalidation") and (f.name + "_Validate") not in r.identifiers:
                    L.append(f"virtual bool {f.name}_Validate({params_decl(f)});")
        if legacy:
            L.append(f"{r.name}(const FObjectInitializer& ObjectInitializer);")
        else:
            L.append("private:")
        return L

    @staticmethod
    def is_interface_base(name):
        return len(name) > 1 and name[0] == "I" and name[1].isupper()

    @staticmethod
    def is_event(f):
        return f.specs.has("blueprintnativeevent") or f.specs.has("blueprintimplementableevent")

    def class_flags(self, r):
        bits = CLASS_FLAG["CLASS_Native"]
        s = r.specs
        if r.kind == "uinterface":
            bits |= CLASS_FLAG["CLASS_Interface"] | CLASS_FLAG["CLASS_Abstract"]
        if s.has("abstract"):
            bits |= CLASS_FLAG["CLASS_Abstract"]
        if s.has("config"):
            bits |= CLASS_FLAG["CLASS_Config"]
        if s.has("defaultconfig"):
            bits |= CLASS_FLAG["CLASS_DefaultConfig"]
        if s.has("globaluserconfig"):
            bits |= CLASS_FLAG["CLASS_GlobalUserConfig"]
        if s.has("perobjectconfig"):
            bits |= CLASS_FLAG["CLASS_PerObjectConfig"]
        if s.has("transient"):
            bits |= CLASS_FLAG["CLASS_Transient"]
        if s.has("minimalapi"):
            bits |= CLASS_FLAG["CLASS_MinimalAPI"]
        if s.has("editinlinenew"):
            bits |= CLASS_FLAG["CLASS_EditInlineNew"]
        if s.has("notplaceable"):
            bits |= CLASS_FLAG["CLASS_NotPlaceable"]
        if s.has("defaulttoinstanced"):
            bits |= CLASS_FLAG["CLASS_DefaultToInstanced"]
        if s.has("const"):
            bits |= CLASS_FLAG["CLASS_Const"]
        if s.has("deprecated"):
            bits |= CLASS_FLAG["CLASS_Deprecated"]
        if s.has("hidedropdown"):
            bits |= CLASS_FLAG["CLASS_HideDropDown"]
        return bits

    # ---------- gen.cpp ----------
    def gen_cpp(self):
        out = [f"// Generated by the header tool from {os.path.basename(self.h.path)}. Do not edit.",
               f'#include "{os.path.abspath(self.h.path)}"',
               '#include "UObject/GeneratedCppIncludes.h"', ""]
        if not (self.h.records or self.h.enums or self.h.delegates):
            return "\n".join(out) + "\n"
        out.extend(self.class_lookup_declarations())
        for e in self.h.enums:
            out.extend(self.enum_code(e))
        for d in self.h.delegates:
            out.extend(self.delegate_code(d))
        for r in self.h.records:
            if r.kind == "struct":
                out.extend(self.struct_code(r))
            elif r.kind in ("class", "uinterface"):
                out.extend(self.class_code(r))
        return "\n".join(out) + "\n"

    def referenced_classes(self):
        types = []
        for r in self.h.records:
            types += [p.type_str for p in r.properties]
            for f in r.functions:
                types += [p.type_str for p in f.params] + [f.ret]
        for d in self.h.delegates:
            types += [p.type_str for p in d.params]
        local = {r.name for r in self.h.records}
        names = set()
        for t in types:
            for ident in re.findall(r"\b[UA][A-Z]\w*\b", t):
                if ident not in local and ident not in ("UObject", "UClass"):
                    names.add(ident)
        return sorted(names)

    def class_lookup_declarations(self):
        # Classes the properties point at may only be forward-declared here.
        L = []
        for n in self.referenced_classes():
            L.append(f"class {n};")
            L.append(f"UClass* VeStaticClassOf(const {n}*);")
        if L:
            L.append("")
        return L

    def meta_lines(self, target, meta):
        return [f"\t\t{target}->SetMetaData(FName({cstr(k)}), FString({cstr_raw(v)}));" for k, v in meta]

    def enum_code(self, e):
        form = {"enumclass": "EnumClass", "namespaced": "Namespaced", "regular": "Regular"}[e.form]
        entries = []
        metas = []
        for i, (name, meta) in enumerate(e.values):
            full = name if e.form == "regular" else f"{e.name}::{name}"
            entries.append(f"\t\t\t{{{cstr(full)}, (int64){e.name}::{name}}},")
            for k, v in meta:
                metas.append(f"\t\t\t{{{i}, {cstr(k)}, {cstr_raw(v)}}},")
        L = [f"template <> UEnum* StaticEnum<{e.cpp_name}>()", "{", "\tstatic UEnum* Enum = nullptr;", "\tif (!Enum)", "\t{",
             f"\t\tEnum = UE::CoreUObject::Private::ConstructNativeEnum({cstr(self.package)}, {cstr(e.name)}, {cstr(e.cpp_name)}, UEnum::ECppForm::{form},",
             "\t\t\t{"] + entries + ["\t\t\t},", "\t\t\t{"] + metas + ["\t\t\t});"]
        for k, v in e.specs.meta:
            L.append(f"\t\tEnum->UField::SetMetaData({cstr(k)}, FString({cstr_raw(v)}));")
        L += ["\t}", "\treturn Enum;", "}",
              f"static const UE::CoreUObject::Private::FCompiledInDefer Z_CompiledInDefer_{e.name.replace('::', '_')}([]() {{ (void)StaticEnum<{e.cpp_name}>(); }});", ""]
        return L

    def add_param_props(self, L, target, parms, params, ret, indent="\t\t"):
        for p in params:
            L.append(f"{indent}{target}->AddCppProperty(UE::CoreUObject::Private::CreateMemberProperty<decltype({parms}::{p.name})>({target}, {cstr(p.name)}, STRUCT_OFFSET({parms}, {p.name}), (EPropertyFlags)0x{param_flags(p):x}ull));")
        if ret != "void":
            flags = CPF["Parm"] | CPF["OutParm"] | CPF["ReturnParm"]
            L.append(f"{indent}{target}->AddCppProperty(UE::CoreUObject::Private::CreateMemberProperty<decltype({parms}::ReturnValue)>({target}, TEXT(\"ReturnValue\"), STRUCT_OFFSET({parms}, ReturnValue), (EPropertyFlags)0x{flags:x}ull));")

    def delegate_code(self, d):
        qual = f"{d.owner}::{d.name}" if d.owner else d.name
        parms = f"{qual}_Parms"
        sig = strip_prefix(d.name) + "__DelegateSignature"
        flags = FUNC["Public"] | FUNC["Delegate"] | (FUNC["MulticastDelegate"] if d.multicast else 0)
        L = [f"UFunction* {qual}::GetSignatureFunction()", "{", "\tstatic UFunction* Function = nullptr;", "\tif (!Function)", "\t{"]
        outer = f"{d.owner}::StaticClass()" if d.owner else f"UE::CoreUObject::Private::FindOrCreateScriptPackage({cstr(self.package)})"
        L.append(f"\t\tFunction = UE::CoreUObject::Private::CreateNativeFunction({outer}, {cstr(sig)}, (EFunctionFlags)0x{flags:x}u, nullptr);")
        self.add_param_props(L, "Function", parms, d.params, "void")
        L.append(f"\t\tUE::CoreUObject::Private::FinishNativeFunction(Function, (int32)sizeof({parms}));")
        L += ["\t}", "\treturn Function;", "}",
              f"static const UE::CoreUObject::Private::FCompiledInDefer Z_CompiledInDefer_{(d.owner or '') + d.name}([]() {{ (void){qual}::GetSignatureFunction(); }});", ""]
        return L

    def property_lines(self, owner_type, target, props, indent="\t\t"):
        L = []
        for p in props:
            flags = property_flags(p)
            if p.bitfield:
                L.append(f"{indent}P = UE::CoreUObject::Private::CreateBitfieldProperty({target}, FName({cstr(p.name)}), (EPropertyFlags)0x{flags:x}ull, (int32)sizeof({owner_type}), (int32)alignof({owner_type}), &SetBit_{p.name});")
            else:
                L.append(f"{indent}P = UE::CoreUObject::Private::CreateMemberProperty<decltype({owner_type}::{p.name})>({target}, {cstr(p.name)}, STRUCT_OFFSET({owner_type}, {p.name}), (EPropertyFlags)0x{flags:x}ull);")
            rep = p.specs.get("replicatedusing")
            if rep:
                L.append(f"{indent}P->RepNotifyFunc = FName({cstr(rep)});")
            for k, v in p.specs.meta:
                L.append(f"{indent}P->SetMetaData(FName({cstr(k)}), FString({cstr_raw(v)}));")
            cat = p.specs.get("category")
            if cat:
                L.append(f"{indent}P->SetMetaData(FName(TEXT(\"Category\")), FString({cstr(cat)}));")
            L.append(f"{indent}{target}->AddCppProperty(P);")
        return L

    def bit_setters(self, owner_type, props):
        L = []
        for p in props:
            if p.bitfield:
                L.append(f"\tVE_NO_SANITIZE_VPTR static void SetBit_{p.name}(void* Memory) {{ static_cast<{owner_type}*>(Memory)->{p.name} = 1; }}")
        return L

    def struct_code(self, r):
        statics = f"Z_Construct_UScriptStruct_{r.name}_Statics"
        L = [f"struct {statics}", "{"]
        L += self.bit_setters(r.name, r.properties)
        L += ["\tstatic void Fill(UScriptStruct* Struct)", "\t{"]
        if r.properties:
            L.append("\t\tFProperty* P = nullptr;")
        L += self.property_lines(r.name, "Struct", r.properties)
        for k, v in r.specs.meta:
            L.append(f"\t\tStruct->SetMetaData({cstr(k)}, FString({cstr_raw(v)}));")
        L += ["\t}", "};"]
        if r.noexport:
            L += [f"UScriptStruct* TBaseStructure<{r.name}>::Get()"]
        else:
            L += [f"UScriptStruct* {r.name}::StaticStruct()"]
        super_expr = "nullptr"
        if r.super_name:
            super_expr = f"TBaseStructure<{r.super_name}>::Get()"
        L += ["{", "\tstatic UScriptStruct* Struct = nullptr;", "\tif (!Struct)", "\t{",
              f"\t\tUE::CoreUObject::Private::ConstructNativeStruct(Struct, {cstr(self.package)}, {cstr(strip_prefix(r.name))}, {super_expr}, MakeCppStructOps<{r.name}>());",
              f"\t\t{statics}::Fill(Struct);",
              "\t\tUE::CoreUObject::Private::FinishNativeStruct(Struct);",
              "\t}", "\treturn Struct;", "}",
              f"static const UE::CoreUObject::Private::FCompiledInDefer Z_CompiledInDefer_{r.name}([]() {{ (void)TBaseStructure<{r.name}>::Get(); }});", ""]
        return L

    def function_pieces(self, r, f, cpp_owner, iface_uname=None):
        """Returns (statics lines, registration lines, out-of-class definitions)."""
        parms = parms_struct_name(cpp_owner, f)
        st = [f"\tstruct {parms}", "\t{"]
        for p in f.params:
            st.append(f"\t\tstd::decay_t<{p.type_str}> {p.name}{{}};")
        if f.ret != "void":
            st.append(f"\t\tstd::decay_t<{f.ret}> ReturnValue{{}};")
        st.append("\t};")
        # Native thunk
        impl_event = f.specs.has("blueprintimplementableevent")
        thunk = "nullptr"
        if not impl_event:
            target = f.name
            if f.specs.has("blueprintnativeevent") or is_net(f):
                target = f.name + "_Implementation"
            args = ", ".join(f"P.{p.name}" for p in f.params)
            uses_p = bool(f.params) or f.ret != "void"
            st.append(f"\tstatic void exec{f.name}(UObject* Context, void* Parms)")
            st.append("\t{")
            if uses_p:
                st.append(f"\t\t{parms}& P = *static_cast<{parms}*>(Parms);")
            assign = "P.ReturnValue = " if f.ret != "void" else ""
            if iface_uname:
                st.append(f"\t\t{cpp_owner}* I = static_cast<{cpp_owner}*>(Context->GetInterfaceAddress({iface_uname}::StaticClass()));")
                st.append("\t\tif (!I)")
                st.append("\t\t{")
                st.append("\t\t\treturn;")
                st.append("\t\t}")
                st.append(f"\t\t{assign}I->{target}({args});")
            elif f.is_static:
                st.append(f"\t\t{assign}{cpp_owner}::{target}({args});")
            else:
                if f.specs.has("withvalidation"):
                    st.append(f"\t\tif (!static_cast<{cpp_owner}*>(Context)->{f.name}_Validate({args}))")
                    st.append("\t\t{")
                    st.append("\t\t\treturn;")
                    st.append("\t\t}")
                st.append(f"\t\t{assign}static_cast<{cpp_owner}*>(Context)->{target}({args});")
            st.append("\t}")
            thunk = f"&exec{f.name}"
        reg = ["\t\t{",
               f"\t\t\tUFunction* F = UE::CoreUObject::Private::CreateNativeFunction(Class, {cstr(f.name)}, (EFunctionFlags)0x{function_flags(f, r.kind):x}u, {thunk});"]
        self.add_param_props(reg, "F", parms, f.params, f.ret, "\t\t\t")
        for k, v in f.specs.meta:
            reg.append(f"\t\t\tF->SetMetaData({cstr(k)}, FString({cstr_raw(v)}));")
        reg.append(f"\t\t\tUE::CoreUObject::Private::FinishNativeFunction(F, (int32)sizeof({parms}));")
        reg.append("\t\t}")
        return st, reg

    def fill_parms(self, f, statics, parms, var="VeParms"):
        L = [f"\t{statics}::{parms} {var};"]
        for p in f.params:
            L.append(f"\t{var}.{p.name} = {p.name};")
        return L

    def copy_out(self, f, var="VeParms"):
        return [f"\t{p.name} = {var}.{p.name};" for p in f.params if p.is_ref and not p.is_const]

    def class_code(self, r):
        statics = f"Z_Construct_UClass_{r.name}_Statics"
        iface = None
        if r.kind == "uinterface":
            iface = self.records.get("I" + r.name[1:])
        st = [f"struct {statics}", "{"]
        st += self.bit_setters(r.name, r.properties)
        regs = []
        defs = []
        for f in r.functions:
            s, g = self.function_pieces(r, f, r.name)
            st += s
            regs += g
            defs += self.class_function_definition(r, f, statics)
        if iface:
            for f in iface.functions:
                s, g = self.function_pieces(r, f, iface.name, r.name)
                st += s
                regs += g
                defs += self.interface_function_definitions(r, iface, f, statics)
        st += ["\tstatic void Fill(UClass* Class)", "\t{"]
        if r.properties:
            st.append("\t\tFProperty* P = nullptr;")
        st += self.property_lines(r.name, "Class", r.properties)
        st += regs
        for b in r.bases[1:]:
            if self.is_interface_base(b):
                st.append(f"\t\tUE::CoreUObject::Private::AddNativeInterfaceIfReflected<{r.name}, {b}>(Class);")
        for k, v in r.specs.meta:
            st.append(f"\t\tClass->SetMetaData({cstr(k)}, FString({cstr_raw(v)}));")
        st += ["\t}", "};"]
        super_name = r.super_name or "UObject"
        within = r.specs.get("within")
        within_expr = f"&UE::CoreUObject::Private::StaticClassOf<{within}>" if within else "nullptr"
        config = r.specs.get("config")
        config_expr = cstr(config) if config else "nullptr"
        L = st + [
            f"UClass* {r.name}::StaticClass()", "{", "\tstatic UClass* Class = nullptr;", "\tif (!Class)", "\t{",
            f"\t\tGetPrivateStaticClassBody({cstr(self.package)}, {cstr(strip_prefix(r.name))}, Class, (uint32)sizeof({r.name}), (uint32)alignof({r.name}), StaticClassFlags,",
            f"\t\t\t&UE::CoreUObject::Private::StaticClassOf<{super_name}>, &{r.name}::__DefaultConstructor, {within_expr}, {config_expr});",
            f"\t\t{statics}::Fill(Class);",
            "\t\tUE::CoreUObject::Private::FinishNativeClass(Class);",
            "\t}", "\treturn Class;", "}",
            f"static const UE::CoreUObject::Private::FCompiledInDefer Z_CompiledInDefer_{r.name}([]() {{ (void){r.name}::StaticClass(); }});",
            f"UClass* VeStaticClassOf(const {r.name}*)", "{", f"\treturn {r.name}::StaticClass();", "}", ""]
        return L + defs

    def class_function_definition(self, r, f, statics):
        native_event = f.specs.has("blueprintnativeevent")
        impl_event = f.specs.has("blueprintimplementableevent")
        if not (native_event or impl_event or is_net(f)):
            return []
        parms = parms_struct_name(r.name, f)
        const = " const" if f.is_const else ""
        L = [f"{f.ret} {r.name}::{f.name}({params_decl(f)}){const}", "{"]
        L += self.fill_parms(f, statics, parms)
        L.append(f"\tUObject* VeSelf = const_cast<{r.name}*>(this);")
        L.append(f"\tUFunction* VeFunction = VeSelf->FindFunctionChecked(FName({cstr(f.name)}));")
        if is_net(f):
            L.append("\tconst int32 VeCallspace = VeSelf->GetFunctionCallspace(VeFunction, nullptr);")
            L.append("\tif (VeCallspace & FunctionCallspace::Remote)")
            L.append("\t{")
            L.append("\t\tVeSelf->CallRemoteFunction(VeFunction, &VeParms, nullptr, nullptr);")
            L.append("\t}")
            L.append("\tif (VeCallspace & FunctionCallspace::Local)")
            L.append("\t{")
            L.append("\t\tVeSelf->ProcessEvent(VeFunction, &VeParms);")
            L.append("\t}")
        else:
            L.append("\tVeSelf->ProcessEvent(VeFunction, &VeParms);")
        L += self.copy_out(f)
        if f.ret != "void":
            L.append("\treturn VeParms.ReturnValue;")
        L += ["}", ""]
        return L

    def interface_function_definitions(self, r, iface, f, statics):
        if not self.is_event(f):
            return []
        parms = parms_struct_name(iface.name, f)
        obj = "const UObject* O" if f.is_const else "UObject* O"
        sep = ", " if f.params else ""
        const = " const" if f.is_const else ""
        L = [f"{f.ret} {iface.name}::Execute_{f.name}({obj}{sep}{params_decl(f)})", "{"]
        L.append("\tcheck(O);")
        L.append(f"\tUObject* VeSelf = const_cast<UObject*>(O);")
        L.append(f"\tUFunction* VeFunction = VeSelf->FindFunction(FName({cstr(f.name)}));")
        L.append("\tif (VeFunction && VeFunction->HasRuntimeBody())")
        L.append("\t{")
        L += ["\t" + x for x in self.fill_parms(f, statics, parms)]
        L.append("\t\tVeSelf->ProcessEvent(VeFunction, &VeParms);")
        L += ["\t" + x for x in self.copy_out(f)]
        L.append("\t\treturn" + (" VeParms.ReturnValue;" if f.ret != "void" else ";"))
        L.append("\t}")
        if f.specs.has("blueprintnativeevent"):
            L.append(f"\tif ({iface.name}* I = static_cast<{iface.name}*>(VeSelf->GetInterfaceAddress({r.name}::StaticClass())))")
            L.append("\t{")
            L.append(f"\t\treturn I->{f.name}_Implementation({params_args(f)});")
            L.append("\t}")
        if f.ret != "void":
            L.append(f"\treturn {f.ret}();")
        L += ["}", ""]
        # Calling the event on the I-pointer dispatches like Execute_.
        L += [f"{f.ret} {iface.name}::{f.name}({params_decl(f)}){const}", "{"]
        call = f"Execute_{f.name}(_getUObject(){sep}{params_args(f)})"
        L.append(f"\treturn {call};" if f.ret != "void" else f"\t{call};")
        L += ["}", ""]
        return L
