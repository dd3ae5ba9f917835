"""Bad markup gives file:line errors and exit code 1; good markup generates."""

import io
import os
import sys
import tempfile
import textwrap
import unittest
from contextlib import redirect_stderr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import header_tool  # noqa: E402

GOOD_HEAD = '#pragma once\n#include "UObject/Object.h"\n#include "Thing.generated.h"\n'


class HeaderToolTest(unittest.TestCase):
    def run_tool(self, body, head=GOOD_HEAD, name="Thing.h"):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(head + textwrap.dedent(body))
            out = os.path.join(d, "gen")
            err = io.StringIO()
            with redirect_stderr(err):
                rc = header_tool.main(["--module", "Test", "--out", out, "--manifest-dir", os.path.join(d, "m"), path])
            files = sorted(os.listdir(out)) if os.path.isdir(out) else []
            gen_h = ""
            if "Thing.generated.h" in files:
                with open(os.path.join(out, "Thing.generated.h"), encoding="utf-8") as f:
                    gen_h = f.read()
            return rc, err.getvalue(), files, gen_h

    def assert_error(self, body, line, fragment, head=GOOD_HEAD):
        rc, err, _, _ = self.run_tool(body, head)
        self.assertEqual(rc, 1, err)
        self.assertRegex(err, rf"Thing\.h:{line}: error: ")
        self.assertIn(fragment, err)

    def test_good_markup_writes_both_files(self):
        rc, err, files, gen_h = self.run_tool("""
            UENUM()
            enum class EMode : uint8 { A, B UMETA(DisplayName="Bee") };
            USTRUCT()
            struct FPoint { GENERATED_BODY() UPROPERTY() int32 X = 0; };
            UCLASS(config=Game)
            class UThing : public UObject
            {
                GENERATED_BODY()
            public:
                UPROPERTY(EditAnywhere, Config) TMap<FName, int32> Counts;
                UPROPERTY() uint8 bFlag : 1;
                UFUNCTION(BlueprintNativeEvent) int32 Act(const FString& Why, int32& Out);
                UFUNCTION(Server, Reliable) void ServerGo(FVector Where);
                void Inline() { if (true) { } }
            };
            UCLASS()
            class UOld : public UThing
            {
                GENERATED_UCLASS_BODY()
                virtual int32 Act_Implementation(const FString& Why, int32& Out) override;
            };
            """)
        self.assertEqual(rc, 0, err)
        self.assertEqual(files, ["Thing.gen.cpp", "Thing.generated.h"])
        self.assertIn("virtual int32 Act_Implementation(const FString& Why, int32& Out);", gen_h)
        self.assertIn("virtual void ServerGo_Implementation(FVector Where);", gen_h)
        self.assertIn("UOld(const FObjectInitializer& ObjectInitializer);", gen_h)
        self.assertEqual(gen_h.count("Act_Implementation"), 1, "a user-declared _Implementation is not declared again")

    def test_errors(self):
        cases = [
            ("UCLASS(Blueprintabel)\nclass UThing : public UObject { GENERATED_BODY() };\n", 4, "unknown class specifier 'Blueprintabel'"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UPROPERTY(EditAnywere) int32 X; };\n", 6, "unknown property specifier 'EditAnywere'"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UPROPERTY() std::vector<int> X; };\n", 6, "unsupported type"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UPROPERTY() int X; };\n", 6, "type 'int' cannot be reflected"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UPROPERTY() TArray<TArray<int32>> X; };\n", 6, "nested containers"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UPROPERTY() FVector* X; };\n", 6, "only object pointers"),
            ("UCLASS()\nclass UThing : public UObject\n{\n int32 X;\n};\n", 5, "no GENERATED_BODY()"),
            ("UCLASS()\nclass UThing : public FNotReflected { GENERATED_BODY() };\n", 5, "is not a reflected class"),
            ("UCLASS()\nclass UThing { GENERATED_BODY() };\n", 5, "must derive from a reflected class"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UFUNCTION(Server) void ServerX(); };\n", 6, "Reliable or Unreliable"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UFUNCTION(BlueprintCalable) void X(); };\n", 6, "unknown function specifier"),
            ("USTRUCT()\nstruct FThing { GENERATED_BODY()\n UFUNCTION() void X(); };\n", 6, "UFUNCTION is not allowed in a USTRUCT"),
            ("UCLASS()\nclass UThing : public UObject { GENERATED_BODY()\n UFUNCTION() void X(std::string S); };\n", 6, "parameter S has an unsupported type"),
        ]
        for body, line, fragment in cases:
            with self.subTest(fragment=fragment):
                self.assert_error(body, line, fragment)

    def test_missing_generated_include(self):
        head = '#pragma once\n#include "Thing.generated.h"\n#include "UObject/Object.h"\n'
        self.assert_error("UCLASS()\nclass UThing : public UObject { GENERATED_BODY() };\n", 3,
                          'missing #include "Thing.generated.h" as the last include', head)

    def test_editor_only_blocks_are_skipped(self):
        rc, err, _, _ = self.run_tool("""
            UCLASS()
            class UThing : public UObject
            {
                GENERATED_BODY()
            #if WITH_EDITORONLY_DATA
                UPROPERTY(NotASpecifier) int32 EditorOnly;
            #endif
                UPROPERTY() int32 Kept; // UPROPERTY(Bad) in a comment
                /* UPROPERTY(AlsoBad) */
            };
            """)
        self.assertEqual(rc, 0, err)

    def test_a_module_generates_quickly(self):
        import time
        body = "".join(f"""
            UCLASS()
            class UThing{i} : public UObject
            {{
                GENERATED_BODY()
            public:
                UPROPERTY(EditAnywhere) TArray<FName> Names;
                UPROPERTY(SaveGame) FVector Where;
                UFUNCTION(BlueprintCallable) int32 Do(int32 A, const FString& B);
            }};
            """ for i in range(60))
        start = time.perf_counter()
        rc, err, _, _ = self.run_tool(body)
        self.assertEqual(rc, 0, err)
        self.assertLess(time.perf_counter() - start, 1.0)


if __name__ == "__main__":
    unittest.main()
